// Starts the program as a child process, the way a user would, and collects what it leaves
// behind. Every wait is for a state; one that is not reached in good time throws.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace classifier::testing_support {

// Where the child's standard output goes.
enum class Output { pipe, pipeWithoutReader, terminal, file };

struct ChildRun {
  std::string directory;
  std::string executable = PSO_CLASSIFIER_EXE;
  std::vector<std::string> arguments = {};
  Output output = Output::pipe;
  std::string outputPath = {};    // of Output::file
  bool errorJoinsOutput = false;  // as 2>&1; else standard error is a pipe of its own
  std::optional<uid_t> user = {};
  std::optional<rlim_t> fileSizeLimit = {};
};

struct ChildResult {
  std::string standardOutput;
  std::string standardError;
  std::string ending;  // exited(status) or killedBy(signal)
};

std::string exited(int status);
std::string killedBy(int signalNumber);

// The child's status when ChildRun::user cannot be switched to.
inline constexpr int cannotSwitchUser = 125;

// Owns a file descriptor; -1 is none.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// A running program; killed if it is still there when the value goes.
class Child {
 public:
  // Returns once the program has been exec'd.
  explicit Child(const ChildRun& run);
  ~Child();

  // Until the program sleeps, which it does only when something holds it, such as a FIFO that
  // nobody has opened for reading.
  void waitUntilHeld() const;
  // All that has arrived on standard output, once that is at least `least` bytes.
  std::string outputSoFar(std::size_t least);
  void send(int signalNumber) const;
  // Waits for the end. The result holds the whole output, outputSoFar included.
  ChildResult finish();

 private:
  pid_t pid_ = -1;
  Descriptor output_;
  Descriptor error_;
  ChildResult result_;
};

ChildResult runChild(const ChildRun& run);

}  // namespace classifier::testing_support
