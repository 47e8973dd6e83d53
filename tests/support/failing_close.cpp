// Takes the place of close() in the failing-close build of the program (linker option --wrap).
#include <unistd.h>

#include <cerrno>

#include "program/write_all.h"

// Marks the moment on standard error, so that a test sees what was written before and after it.
extern "C" int __wrap_close(int) {
  classifier::writeAll(STDERR_FILENO, "[close]\n");
  errno = ENOSPC;
  return -1;
}
