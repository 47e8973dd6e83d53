// Writing a whole text to a file descriptor.
#pragma once

#include <string_view>

namespace classifier {

// Goes on after short and interrupted writes. Returns 0, or the errno of the write that failed.
// Safe to call from a signal handler.
int writeAll(int fd, std::string_view text);

}  // namespace classifier
