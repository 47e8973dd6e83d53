/*
 * Starts a program with fork and exec and gathers its output and its ending. The constructor of
 * Child opens the descriptors, forks and waits for the exec, while becomeProgram sets up the
 * child's side. After that the parent reads without blocking: outputSoFar and finish append to the
 * same result, so nothing read early is lost. finish has to come last, since it reaps the process
 * and gives up its id. The waits share one polling loop, waitFor, which throws after 30 seconds.
 */
#include "support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "support/files.h"

namespace classifier::testing_support {
namespace {

// Only a broken program uses this up.
constexpr std::chrono::seconds patience{30};

// Returns the result unchanged, so that a system call can be wrapped where its value is used.
int checked(int result, const char* what) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), what);
  return result;
}

template <typename Reached>
void waitFor(const std::string& state, Reached reached) {
  // The state is tested before the deadline, so one that has already been reached never times out.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!reached()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("gave up waiting for " + state);
    }
    ::poll(nullptr, 0, 1);
  }
}

// Appends what can be read without waiting. Returns whether the writers have all gone.
bool readAvailable(const Descriptor& from, std::string& text) {
  // Without a reading end, as for Output::file and Output::pipeWithoutReader, there is nothing to
  // collect and the output counts as ended.
  if (from.get() < 0) return true;
  pollfd readable{from.get(), POLLIN, 0};
  // poll also reports a hang-up, so the read that follows meets the end of the stream instead of
  // this loop missing it.
  while (checked(::poll(&readable, 1, 0), "poll") > 0) {
    char buffer[4096];
    // A terminal ends with EIO where a pipe ends with 0.
    const ssize_t got = ::read(from.get(), buffer, sizeof buffer);
    if (got <= 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return false;
}

void openPipe(Descriptor& reader, Descriptor& writer) {
  int ends[2];
  // Close-on-exec keeps stray ends out of the program, which would otherwise hold pipes open. The
  // copies that dup2 makes do not inherit the flag.
  checked(::pipe2(ends, O_CLOEXEC), "pipe");
  reader.reset(ends[0]);
  writer.reset(ends[1]);
}

// Raw, so that line feeds arrive as they were written.
void openTerminal(Descriptor& reader, Descriptor& writer) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the tests.
  constexpr int flags = O_RDWR | O_NOCTTY | O_CLOEXEC;
  reader.reset(checked(::posix_openpt(flags), "posix_openpt"));
  checked(::grantpt(reader.get()), "grantpt");
  checked(::unlockpt(reader.get()), "unlockpt");
  writer.reset(checked(::open(::ptsname(reader.get()), flags), "open terminal"));
  termios modes{};
  checked(::tcgetattr(writer.get(), &modes), "tcgetattr");
  ::cfmakeraw(&modes);
  checked(::tcsetattr(writer.get(), TCSANOW, &modes), "tcsetattr");
}

void openOutput(const ChildRun& run, Descriptor& reader, Descriptor& writer) {
  switch (run.output) {
    case Output::pipe:
      return openPipe(reader, writer);
    case Output::pipeWithoutReader:
      openPipe(reader, writer);
      return reader.reset();  // before the fork, so that no process holds a reader
    case Output::terminal:
      return openTerminal(reader, writer);
    case Output::file:
      return writer.reset(
          checked(::open(run.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                  "open output"));
  }
}

// As a terminal's shell would leave them, however the tests themselves were started.
void resetSignals() {
  // An ignored signal stays ignored across exec, and so does a blocked one, so both must be undone
  // here.
  for (const int signalNumber : {SIGINT, SIGPIPE, SIGXFSZ}) ::signal(signalNumber, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the forked child. Failures leave through _exit, which neither flushes the test process's
// buffered output a second time nor runs its exit handlers.
[[noreturn]] void becomeProgram(const ChildRun& run, char* const* argv, int outFd, int errFd) {
  constexpr int cannotStart = 127;
  if (::chdir(run.directory.c_str()) != 0 || ::dup2(outFd, STDOUT_FILENO) < 0 ||
      ::dup2(errFd, STDERR_FILENO) < 0) {
    ::_exit(cannotStart);
  }
  if (run.fileSizeLimit) {
    const rlimit limit{*run.fileSizeLimit, *run.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(cannotStart);
  }
  // The groups go first, because after setuid the process no longer has the right to change them.
  // The user's number serves as the group's number too.
  if (run.user &&
      (::setgroups(0, nullptr) != 0 || ::setgid(*run.user) != 0 || ::setuid(*run.user) != 0)) {
    ::_exit(cannotSwitchUser);
  }
  resetSignals();
  ::execv(argv[0], argv);
  ::_exit(cannotStart);
}

}  // namespace

std::string exited(int status) { return "status " + std::to_string(status); }

std::string killedBy(int signalNumber) { return "signal " + std::to_string(signalNumber); }

void Descriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

Child::Child(const ChildRun& run) {
  std::vector<std::string> words = run.arguments;
  words.insert(words.begin(), run.executable);
  std::vector<char*> argv;
  // argv points into words, so words must not change from here until the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The parent's copies of the child's ends close when the constructor returns; as long as they
  // were open, finish would never see the output end.
  Descriptor childOutput;
  Descriptor childError;
  Descriptor execSeen;
  Descriptor closedByExec;
  openOutput(run, output_, childOutput);
  openPipe(error_, childError);
  // Nothing is written to this pipe. Its writing end closes when the exec succeeds or the child
  // exits, and the parent sees that as the end of the stream.
  openPipe(execSeen, closedByExec);

  pid_ = checked(::fork(), "fork");
  if (pid_ == 0) {
    becomeProgram(run, argv.data(), childOutput.get(),
                  run.errorJoinsOutput ? childOutput.get() : childError.get());
  }
  // The parent must drop its own writing end first, or the wait below could not end.
  closedByExec.reset();
  std::string nothing;
  waitFor("exec", [&] { return readAvailable(execSeen, nothing); });
}

Child::~Child() {
  // After finish the id is -1, so a process that is already reaped is not signalled.
  if (pid_ < 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

void Child::waitUntilHeld() const {
  waitFor("the program to be held", [this] {
    // "pid (name) state ..."
    const std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
    // The name may itself contain a parenthesis, so the last one counts. In "7 (a) b) S" the state
    // stands two characters after it.
    const char state = stat.at(stat.rfind(')') + 2);
    if (state == 'Z') throw std::runtime_error("the program ended without being held");
    return state == 'S';
  });
}

std::string Child::outputSoFar(std::size_t least) {
  waitFor(std::to_string(least) + " bytes of output", [&] {
    // Also returns when the output has ended short of the wanted size, so the caller compares the
    // text itself.
    return readAvailable(output_, result_.standardOutput) || result_.standardOutput.size() >= least;
  });
  return result_.standardOutput;
}

void Child::send(int signalNumber) const { checked(::kill(pid_, signalNumber), "kill"); }

ChildResult Child::finish() {
  waitFor("the program to end", [this] {
    // Both streams are read in each round, whatever the other one returned, so the child cannot
    // block on a full pipe that nobody empties.
    const bool outputEnded = readAvailable(output_, result_.standardOutput);
    return readAvailable(error_, result_.standardError) && outputEnded;
  });
  int status = 0;
  checked(::waitpid(pid_, &status, 0), "waitpid");
  pid_ = -1;
  // A process that did not exit by itself was ended by a signal, so SIGINT reads as "signal 2".
  result_.ending = WIFEXITED(status) ? exited(WEXITSTATUS(status)) : killedBy(WTERMSIG(status));
  return result_;
}

ChildResult runChild(const ChildRun& run) { return Child(run).finish(); }

}  // namespace classifier::testing_support
