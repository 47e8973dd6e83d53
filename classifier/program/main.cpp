/*
 * Hands argv[0], or null when argc is 0, to runProgram and exits with its result.
 */
#include "program/program.h"

int main(int argc, char** argv) { return classifier::runProgram(argc > 0 ? argv[0] : nullptr); }
