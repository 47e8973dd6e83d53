#include "program/output.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>

namespace classifier {

namespace {

constexpr std::size_t bufferCapacity = 1 << 16;

// Touched by the interrupt handler; main changes them only with SIGINT
// blocked, so the handler never sees them half-updated.
std::array<char, bufferCapacity> pending;
std::size_t pendingLength = 0;

bool lineBuffered = false;
int firstWriteError = 0;

// Async-signal-safe: write(2) only. Returns 0 or the failing errno.
int writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return 0;
}

class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &saved_);
  }
  ~InterruptsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t saved_;
};

void flushPendingLocked() {
  if (pendingLength == 0) return;
  const int error = writeAll(STDOUT_FILENO, pending.data(), pendingLength);
  pendingLength = 0;
  if (error != 0 && firstWriteError == 0) firstWriteError = error;
}

// Flush what is pending, then end the process by the same signal. Standard
// error is written unbuffered, so it holds nothing to flush.
void onInterrupt(int signalNumber) {
  writeAll(STDOUT_FILENO, pending.data(), pendingLength);
  pendingLength = 0;
  ::signal(signalNumber, SIG_DFL);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, signalNumber);
  sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
  ::raise(signalNumber);
}

}  // namespace

void startStandardOutput() {
  lineBuffered = ::isatty(STDOUT_FILENO) == 1;
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
}

void writeStandardOutput(std::string_view text) {
  const InterruptsBlocked blocked;
  if (text.size() > bufferCapacity - pendingLength) {
    flushPendingLocked();
  }
  if (text.size() > bufferCapacity) {
    const int error = writeAll(STDOUT_FILENO, text.data(), text.size());
    if (error != 0 && firstWriteError == 0) firstWriteError = error;
    return;
  }
  text.copy(pending.data() + pendingLength, text.size());
  pendingLength += text.size();
  if (lineBuffered) {
    flushPendingLocked();
  }
}

int flushStandardOutput() {
  const InterruptsBlocked blocked;
  flushPendingLocked();
  return firstWriteError;
}

void writeStandardError(std::string_view text) {
  writeAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace classifier
