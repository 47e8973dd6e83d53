// Starts the program as a child process, the way a user would, and collects
// what it leaves behind.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace classifier::testing_support {

struct ChildRun {
  std::string executable = PSO_CLASSIFIER_EXE;
  std::vector<std::string> arguments;  // argv[0] first; the executable path when empty
  std::string directory;               // working directory of the child
  // Standard output: captured through a pipe unless one of these is set.
  std::optional<std::string> standardOutputPath;  // opened for writing
  bool standardOutputReaderGone = false;          // a pipe whose reader has closed
  std::optional<uid_t> user;                      // switch to this user and its group
  int interruptAfterMilliseconds = -1;            // send SIGINT after this long

  ChildRun& withArguments(std::vector<std::string> argv) {
    arguments = std::move(argv);
    return *this;
  }
  ChildRun& withOutputTo(std::string path) {
    standardOutputPath = std::move(path);
    return *this;
  }
  ChildRun& withOutputReaderGone() {
    standardOutputReaderGone = true;
    return *this;
  }
  ChildRun& startedAs(std::string path) {
    executable = std::move(path);
    return *this;
  }
  ChildRun& interruptedAfter(int milliseconds) {
    interruptAfterMilliseconds = milliseconds;
    return *this;
  }
};

struct ChildResult {
  std::string standardOutput;
  std::string standardError;
  int waitStatus = 0;

  bool exitedWith(int status) const;
  bool killedBy(int signalNumber) const;
};

ChildResult runChild(const ChildRun& run);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the value goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A run of the program in `directory`, the rest as a user would start it.
class TemporaryDirectory;
ChildRun in(const TemporaryDirectory& directory);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

}  // namespace classifier::testing_support
