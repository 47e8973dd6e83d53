// The whole run: the two report lines, the plot file, the exit status.
#pragma once

#include <string_view>

namespace classifier {

// The part of argv[0] after its last "/", or all of it.
std::string_view programName(const char* argv0);

// Runs the program; returns the exit status.
int runProgram(const char* argv0);

}  // namespace classifier
