// Helpers shared by the tests.
#pragma once

#include <string>

#include "base/failure.h"

namespace classifier::testing_support {

// The message of the Failure that `action` throws, or "no failure".
template <typename Action>
std::string failureOf(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

}  // namespace classifier::testing_support
