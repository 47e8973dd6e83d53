/*
 * Gives runProgram a body that ignores its argument and returns 0.
 */
#include "program.h"

namespace classifier {

int runProgram(const char*) { return 0; }

}  // namespace classifier
