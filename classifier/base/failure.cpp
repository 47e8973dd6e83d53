/*
 * Turns an errno value into message text by joining a broad kind, picked by a switch, to the
 * system's own wording in parentheses.
 */
#include "base/failure.h"

#include <cerrno>
#include <cstring>

namespace classifier {

namespace {

const char* errorKind(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "permission denied";
    case ENOENT:
    case ENOTDIR:
      return "does not exist";
    case EEXIST:
      return "already exists";
    case EISDIR:
    case ELOOP:
      return "inappropriate type";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return "resource exhausted";
    case EIO:
      return "hardware fault";
    case EPIPE:
      return "resource vanished";
    case EINTR:
      return "interrupted";
    // Errors without a kind of their own, such as EINVAL, still get strerror's wording.
    default:
      return "system error";
  }
}

}  // namespace

std::string describeSystemError(int errorNumber) {
  // strerror may reuse its buffer, so its text is copied into the string at once.
  return std::string(errorKind(errorNumber)) + " (" + std::strerror(errorNumber) + ")";
}

}  // namespace classifier
