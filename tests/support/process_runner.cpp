#include "support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace classifier::testing_support {

namespace {

[[noreturn]] void throwErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void childExec(const ChildRun& run, const std::vector<char*>& argv, int outFd,
                            int errFd) {
  if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) ::_exit(126);
  if (::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0) ::_exit(126);
  const int devNull = ::open("/dev/null", O_RDONLY);
  if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
  if (run.user) {
    const gid_t group = static_cast<gid_t>(*run.user);
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(*run.user) != 0) {
      ::_exit(125);
    }
  }
  // Start from the dispositions a shell would give.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  ::execv(run.executable.c_str(), argv.data());
  ::_exit(127);
}

std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

bool ChildResult::exitedWith(int status) const {
  return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == status;
}

bool ChildResult::killedBy(int signalNumber) const {
  return WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signalNumber;
}

ChildResult runChild(const ChildRun& run) {
  std::vector<std::string> arguments = run.arguments;
  if (arguments.empty()) arguments.push_back(run.executable);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int outPipe[2] = {-1, -1};
  int errPipe[2];
  if (::pipe2(errPipe, O_CLOEXEC) != 0) throwErrno("pipe");
  int childOut = -1;
  if (run.standardOutputPath) {
    childOut =
        ::open(run.standardOutputPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (childOut < 0) throwErrno("open " + *run.standardOutputPath);
  } else {
    if (::pipe2(outPipe, O_CLOEXEC) != 0) throwErrno("pipe");
    childOut = outPipe[1];
    if (run.standardOutputReaderGone) {
      ::close(outPipe[0]);  // before the fork, so no process holds a reader
      outPipe[0] = -1;
    }
  }

  const pid_t child = ::fork();
  if (child < 0) throwErrno("fork");
  if (child == 0) childExec(run, argv, childOut, errPipe[1]);

  ::close(childOut);
  ::close(errPipe[1]);
  if (run.interruptAfterMilliseconds >= 0) {
    ::poll(nullptr, 0, run.interruptAfterMilliseconds);
    ::kill(child, SIGINT);
  }

  ChildResult result;
  if (outPipe[0] >= 0) {
    // The outputs are small; the child cannot block on a full stderr pipe
    // before it has finished writing stdout.
    result.standardOutput = drain(outPipe[0]);
    ::close(outPipe[0]);
  }
  result.standardError = drain(errPipe[0]);
  ::close(errPipe[0]);
  while (::waitpid(child, &result.waitStatus, 0) < 0) {
    if (errno != EINTR) throwErrno("waitpid");
  }
  return result;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pso-classifier-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throwErrno("mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

ChildRun in(const TemporaryDirectory& directory) {
  ChildRun run;
  run.directory = directory.path();
  return run;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace classifier::testing_support
