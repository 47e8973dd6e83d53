#include "program/program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "program/output.h"
#include "support/process_runner.h"

namespace classifier {
namespace {

using ::testing::MatchesRegex;
using namespace testing_support;

constexpr const char* reportPattern =
    "Train Hits -> \\([0-9]+,50\\)\nTest Hits -> \\([0-9]+,51\\)\n";

struct ForkedChild {
  std::string standardOutput;
  std::string standardError;
  int waitStatus;
};

std::string drain(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// Runs `body` in a forked child whose standard output and error are pipes.
template <typename Body>
ForkedChild inForkedChild(Body body) {
  int out[2];
  int err[2];
  EXPECT_EQ(::pipe(out), 0);
  EXPECT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    body();
    ::_exit(99);
  }
  ::close(out[1]);
  ::close(err[1]);
  ForkedChild result{drain(out[0]), drain(err[0]), 0};
  ::waitpid(child, &result.waitStatus, 0);
  return result;
}

TEST(program, nameIsTheLastPathComponent) {
  EXPECT_EQ(programName("/usr/local/bin/pso-classifier"), "pso-classifier");
  EXPECT_EQ(programName("./build/tool"), "tool");
  EXPECT_EQ(programName("plain"), "plain");
  EXPECT_EQ(programName("dir/"), "");
  EXPECT_EQ(programName(nullptr), "pso-classifier");
}

TEST(program, failureFlushesStandardOutputThenReportsWithStatusOne) {
  const ForkedChild child = inForkedChild([] {
    startStandardOutput();
    writeStandardOutput("Train Hits -> (1,2)\n");
    ::_exit(reportFailure("tool", "it broke"));
  });
  EXPECT_EQ(child.standardOutput, "Train Hits -> (1,2)\n");
  EXPECT_EQ(child.standardError, "tool: it broke\n");
  ASSERT_TRUE(WIFEXITED(child.waitStatus));
  EXPECT_EQ(WEXITSTATUS(child.waitStatus), 1);
}

TEST(program, interruptFlushesPendingOutputAndEndsBySigint) {
  const ForkedChild child = inForkedChild([] {
    startStandardOutput();
    writeStandardOutput("Train Hits -> (1,2)\n");
    ::raise(SIGINT);
  });
  EXPECT_EQ(child.standardOutput, "Train Hits -> (1,2)\n");
  EXPECT_EQ(child.standardError, "");
  ASSERT_TRUE(WIFSIGNALED(child.waitStatus));
  EXPECT_EQ(WTERMSIG(child.waitStatus), SIGINT);
}

TEST(program, runPrintsTwoReportLinesAndNothingElse) {
  TemporaryDirectory here;
  const ChildResult first = runChild(in(here));
  EXPECT_TRUE(first.exitedWith(0));
  EXPECT_THAT(first.standardOutput, MatchesRegex(reportPattern));
  EXPECT_EQ(first.standardError, "");

  // Arguments are ignored, and every run is the same.
  const ChildResult withArguments =
      runChild(in(here).withArguments({PSO_CLASSIFIER_EXE, "--help", "-x", "tognuplot.dat"}));
  EXPECT_TRUE(withArguments.exitedWith(0));
  EXPECT_EQ(withArguments.standardOutput, first.standardOutput);
  EXPECT_EQ(withArguments.standardError, "");
}

TEST(program, reportToAFileIsExactlyTwoLines) {
  TemporaryDirectory here;
  const ChildResult result = runChild(in(here).withOutputTo(here.file("report.txt")));
  EXPECT_TRUE(result.exitedWith(0));
  EXPECT_THAT(readFile(here.file("report.txt")), MatchesRegex(reportPattern));
}

TEST(program, readerThatHasGoneIsNoFailure) {
  TemporaryDirectory here;
  const ChildResult result = runChild(in(here).withOutputReaderGone());
  EXPECT_TRUE(result.exitedWith(0));
  EXPECT_EQ(result.standardError, "");
}

TEST(program, reportLostToAFullDeviceIsAFailure) {
  TemporaryDirectory here;
  const ChildResult result = runChild(in(here).withOutputTo("/dev/full"));
  EXPECT_TRUE(result.exitedWith(1));
  EXPECT_EQ(
      result.standardError,
      "pso-classifier: standard output: write: resource exhausted (No space left on device)\n");
}

// The plot file of a normal run: 51 lines of two plain coordinates each.
void expectPlotFile(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_THAT(line, MatchesRegex("[0-9]\\.[0-9]+ [0-9]\\.[0-9]+")) << "line " << count;
    std::istringstream fields(line);
    double predicted = 0.0;
    double actual = 0.0;
    fields >> predicted >> actual;
    for (double coordinate : {predicted, actual}) {
      EXPECT_TRUE(coordinate >= 0.9 && coordinate <= 7.1) << line;
    }
  }
  EXPECT_EQ(count, 51);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
}

// The trained figures, pinned so that any change to the search shows.
TEST(program, reportsTheTrainedFiguresAndWritesTheKnownPlotFile) {
  TemporaryDirectory here;
  const ChildResult result = runChild(in(here));
  EXPECT_TRUE(result.exitedWith(0));
  EXPECT_EQ(result.standardOutput, "Train Hits -> (50,50)\nTest Hits -> (38,51)\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(readFile(here.file("tognuplot.dat")),
            readFile(PSO_TEST_DATA_DIR "/expected-tognuplot.dat"));
}

TEST(program, writesThePlotFileTheSameOnEveryRun) {
  TemporaryDirectory here;
  ASSERT_TRUE(runChild(in(here)).exitedWith(0));
  const std::string plot = readFile(here.file("tognuplot.dat"));
  expectPlotFile(plot);

  // A longer old file is cut to the new text; arguments change nothing.
  writeFile(here.file("tognuplot.dat"), std::string(20000, '#'));
  ASSERT_TRUE(runChild(in(here).withArguments({PSO_CLASSIFIER_EXE, "extra"})).exitedWith(0));
  EXPECT_EQ(readFile(here.file("tognuplot.dat")), plot);
}

TEST(program, plotFileFaultsComeAfterBothReportLines) {
  struct Row {
    const char* name;
    void (*prepare)(const TemporaryDirectory&);
    const char* message;
  };
  const Row rows[] = {
      {"a directory in its place",
       [](const TemporaryDirectory& here) {
         std::filesystem::create_directory(here.file("tognuplot.dat"));
       },
       "pso-classifier: tognuplot.dat: open: inappropriate type (Is a directory)\n"},
      {"a link to a full device",
       [](const TemporaryDirectory& here) {
         std::filesystem::create_symlink("/dev/full", here.file("tognuplot.dat"));
       },
       "pso-classifier: tognuplot.dat: write: resource exhausted (No space left on device)\n"},
  };
  for (const Row& row : rows) {
    TemporaryDirectory here;
    row.prepare(here);
    const ChildResult result = runChild(in(here));
    EXPECT_TRUE(result.exitedWith(1)) << row.name;
    EXPECT_THAT(result.standardOutput, MatchesRegex(reportPattern)) << row.name;
    EXPECT_EQ(result.standardError, row.message) << row.name;
  }
}

TEST(program, directoryWithoutWritePermission) {
  TemporaryDirectory here;
  // A copy in the directory itself, which that user can reach wherever the
  // build tree lies.
  const std::string program = here.file("pso-classifier");
  std::filesystem::copy_file(PSO_CLASSIFIER_EXE, program);
  std::filesystem::permissions(here.path(), std::filesystem::perms(0555));
  ChildRun run = in(here);
  run.startedAs(program);
  // Root writes anywhere: run the program as an unprivileged user instead.
  if (::geteuid() == 0) run.user = 65534;
  const ChildResult result = runChild(run);
  if (result.exitedWith(125)) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_TRUE(result.exitedWith(1));
  EXPECT_THAT(result.standardOutput, MatchesRegex(reportPattern));
  EXPECT_EQ(result.standardError,
            "pso-classifier: tognuplot.dat: open: permission denied (Permission denied)\n");
}

TEST(program, plotFileIsWrittenWhateverBecomesOfTheReport) {
  for (const bool readerGone : {true, false}) {
    TemporaryDirectory here;
    ChildRun run = in(here);
    if (readerGone) {
      run.withOutputReaderGone();
    } else {
      run.withOutputTo("/dev/full");
    }
    runChild(run);
    expectPlotFile(readFile(here.file("tognuplot.dat")));
  }
}

TEST(program, messagesUseTheNameTheProgramWasStartedBy) {
  TemporaryDirectory here;
  std::filesystem::create_symlink(PSO_CLASSIFIER_EXE, here.file("renamed-tool"));
  std::filesystem::create_directory(here.file("tognuplot.dat"));
  const ChildResult result = runChild(in(here).startedAs(here.file("renamed-tool")));
  EXPECT_TRUE(result.exitedWith(1));
  EXPECT_THAT(result.standardError, ::testing::StartsWith("renamed-tool: tognuplot.dat: open: "));
}

TEST(program, interruptEndsTheRunBySigint) {
  TemporaryDirectory here;
  const ChildResult result = runChild(in(here).interruptedAfter(0));
  EXPECT_TRUE(result.killedBy(SIGINT));
  // Whatever had been written is whole lines of the report.
  EXPECT_THAT(result.standardOutput,
              MatchesRegex("(Train Hits -> \\([0-9]+,50\\)\n(Test Hits -> \\([0-9]+,51\\)\n)?)?"));
  EXPECT_EQ(result.standardError, "");
}

}  // namespace
}  // namespace classifier
