#include "program/output.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstddef>

#include "program/write_all.h"

namespace classifier {

namespace {

constexpr std::size_t bufferCapacity = 1 << 16;

// Touched by the interrupt handler; main changes them only with SIGINT
// blocked, so the handler never sees them half-updated.
std::array<char, bufferCapacity> pending;
std::size_t pendingLength = 0;

bool lineBuffered = false;
int firstWriteError = 0;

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

void writeNow(std::string_view text) {
  const int error = writeAll(STDOUT_FILENO, text);
  if (firstWriteError == 0) firstWriteError = error;
}

// Call with SIGINT blocked.
void flushPending() {
  writeNow({pending.data(), pendingLength});
  pendingLength = 0;
}

// Flush what is pending, then end the process by the same signal. Standard
// error is written unbuffered, so it holds nothing to flush.
void onInterrupt(int signalNumber) {
  flushPending();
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
  // Ignored, these two become errors of write (EPIPE, EFBIG) instead of ending the run unheard.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
}

void writeStandardOutput(std::string_view text) {
  const InterruptsBlocked blocked;
  if (text.size() > bufferCapacity - pendingLength) {
    flushPending();
  }
  if (text.size() > bufferCapacity) {
    writeNow(text);
    return;
  }
  text.copy(pending.data() + pendingLength, text.size());
  pendingLength += text.size();
  if (lineBuffered) {
    flushPending();
  }
}

int flushStandardOutput() {
  const InterruptsBlocked blocked;
  flushPending();
  return firstWriteError;
}

void writeStandardError(std::string_view text) { writeAll(STDERR_FILENO, text); }

}  // namespace classifier
