// Failures end the run through the one top-level handler in program.cpp.
#pragma once

#include <stdexcept>
#include <string>

namespace classifier {

// A precondition that does not hold, or an effect that could not be made.
// The message is what follows "NAME: " on standard error.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "kind (operating system's description)" for an errno value, the tail of
// every message about a failed system call.
std::string describeSystemError(int errorNumber);

}  // namespace classifier
