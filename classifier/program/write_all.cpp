/*
 * Loops over write, dropping from the front of the text what each call accepted.
 */
#include "program/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace classifier {

int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // After 3 of 10 bytes, 7 remain.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace classifier
