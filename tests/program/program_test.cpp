/*
 * Runs the built program as a child process and checks what a user would see: standard output,
 * standard error, the way it ended and the plot file it left. The fixture gives each test a fresh
 * directory and the expected report and plot text. A test prepares that directory or the ChildRun
 * first, since the child meets those conditions as it starts, and then compares the whole result
 * through expectResult. The last test drives a Child step by step, because it has to look at the
 * program while it is still running.
 */
#include "program/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/process_runner.h"

namespace classifier {
namespace {

using namespace testing_support;

// A path that ends in a slash has an empty last component, and a null name falls back to the fixed
// program name.
TEST(program_name, isTheLastPathComponent) {
  EXPECT_EQ(programName("/usr/local/bin/pso-classifier"), "pso-classifier");
  EXPECT_EQ(programName("./build/tool"), "tool");
  EXPECT_EQ(programName("plain"), "plain");
  EXPECT_EQ(programName("dir/"), "");
  EXPECT_EQ(programName(nullptr), "pso-classifier");
}

void expectResult(const ChildResult& actual, const ChildResult& expected) {
  EXPECT_EQ(actual.standardOutput, expected.standardOutput);
  EXPECT_EQ(actual.standardError, expected.standardError);
  EXPECT_EQ(actual.ending, expected.ending);
}

// The program as a process, in a directory of its own.
class program : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the directory must stand before
  // plotPath, which is built from it.
  const TemporaryDirectory here;
  const std::string plotPath = here.file("tognuplot.dat");
  const std::string report = readFile(PSO_TEST_DATA_DIR "/expected-report.txt");
  const std::string plot = readFile(PSO_TEST_DATA_DIR "/expected-tognuplot.dat");
};

TEST_F(program, reportsTheTrainedFiguresAndWritesTheKnownPlotFile) {
  expectResult(runChild({.directory = here.path()}), {report, "", exited(0)});
  EXPECT_EQ(readFile(plotPath), plot);
}

TEST_F(program, argumentsAndAnOldPlotFileChangeNothing) {
  // The plot file is compared whole afterwards, so any of these old bytes that survived would
  // show.
  writeFile(plotPath, std::string(20000, '#'));
  expectResult(runChild({.directory = here.path(), .arguments = {"--help", "-x", "tognuplot.dat"}}),
               {report, "", exited(0)});
  EXPECT_EQ(readFile(plotPath), plot);
}

TEST_F(program, reportToAFileIsExactlyTwoLines) {
  const std::string path = here.file("report.txt");
  // Standard output is expected empty because the child wrote to the file, which the runner does
  // not read back.
  expectResult(runChild({.directory = here.path(), .output = Output::file, .outputPath = path}),
               {"", "", exited(0)});
  EXPECT_EQ(readFile(path), report);
}

TEST_F(program, readerThatHasGoneIsNoFailure) {
  // The child starts with the default action for SIGPIPE, which would end it with a signal at its
  // first write. A normal end with status 0 shows that the program deals with this itself.
  expectResult(runChild({.directory = here.path(), .output = Output::pipeWithoutReader}),
               {"", "", exited(0)});
  EXPECT_EQ(readFile(plotPath), plot);
}

TEST_F(program, reportLostToAFullDeviceIsAFailure) {
  expectResult(
      runChild({.directory = here.path(), .output = Output::file, .outputPath = "/dev/full"}),
      {"", "pso-classifier: standard output: write: resource exhausted (No space left on device)\n",
       exited(1)});
  // Losing the report changes the exit status but does not keep the plot file from being written.
  EXPECT_EQ(readFile(plotPath), plot);
}

TEST_F(program, plotFileFaultsComeAfterBothReportLines) {
  struct Row {
    const char* name;
    void (*prepare)(const std::string& path, ChildRun& run);
    const char* error;
  };
  const Row rows[] = {
      {"a directory in its place",
       [](const std::string& path, ChildRun&) { std::filesystem::create_directory(path); },
       "open: inappropriate type (Is a directory)"},
      {"a link to a full device",
       [](const std::string& path, ChildRun&) {
         std::filesystem::create_symlink("/dev/full", path);
       },
       "write: resource exhausted (No space left on device)"},
      // The first write is cut short; the second raises SIGXFSZ.
      {"a file-size limit", [](const std::string&, ChildRun& run) { run.fileSizeLimit = 1024; },
       "write: resource exhausted (File too large)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears what the previous row left. For a link this removes the link and not its target, and
    // a missing path is no error, as in the first row.
    std::filesystem::remove(plotPath);
    ChildRun run{.directory = here.path()};
    row.prepare(plotPath, run);
    const std::string message = std::string("pso-classifier: tognuplot.dat: ") + row.error + "\n";
    expectResult(runChild(run), {report, message, exited(1)});
    run.errorJoinsOutput = true;
    // Separate pipes cannot show which stream was written first. With both joined, the text itself
    // proves that the report came before the message.
    expectResult(runChild(run), {report + message, "", exited(1)});
  }
}

// The mark that this build leaves at close also shows that the report waits for it.
TEST_F(program, errorOfCloseIsAFailure) {
  const std::string message =
      "failing-close: tognuplot.dat: close: resource exhausted (No space left on device)\n";
  // The replaced close() writes its mark straight to standard error, so finding it ahead of the
  // report means that the report was still held back when the plot file was closed.
  expectResult(runChild({.directory = here.path(),
                         .executable = PSO_FAILING_CLOSE_EXE,
                         .errorJoinsOutput = true}),
               {"[close]\n" + report + message, "", exited(1)});
}

TEST_F(program, directoryWithoutWritePermission) {
  // A copy in the directory itself, which another user can reach wherever the build tree lies.
  ChildRun run{.directory = here.path(), .executable = here.file("pso-classifier")};
  // The copy has to be made before the directory loses its write permission.
  std::filesystem::copy_file(PSO_CLASSIFIER_EXE, run.executable);
  for (const std::string& path : {run.executable, run.directory}) {
    // Mode 0555 lets other users enter the directory and run the copy, while nobody without
    // special rights can create the plot file there.
    std::filesystem::permissions(path, std::filesystem::perms(0555));
  }
  // Root writes anywhere: run the program as an unprivileged user instead.
  if (::geteuid() == 0) run.user = 65534;
  const ChildResult result = runChild(run);
  // The child reports with a status of its own that it could not change user, for example where
  // root lacks that right, so this is told apart from a failure of the program.
  if (result.ending == exited(cannotSwitchUser)) {
    GTEST_SKIP() << "cannot switch to an unprivileged user here";
  }
  expectResult(
      result,
      {report, "pso-classifier: tognuplot.dat: open: permission denied (Permission denied)\n",
       exited(1)});
}

TEST_F(program, messagesUseTheNameTheProgramWasStartedBy) {
  // The runner passes the executable's path as the first argument, so the program sees the link's
  // name and not that of the file behind it.
  std::filesystem::create_symlink(PSO_CLASSIFIER_EXE, here.file("renamed-tool"));
  std::filesystem::create_directory(plotPath);
  expectResult(runChild({.directory = here.path(), .executable = here.file("renamed-tool")}),
               {report, "renamed-tool: tognuplot.dat: open: inappropriate type (Is a directory)\n",
                exited(1)});
}

// A FIFO in the plot file's place holds the program at open, with both report lines made.
TEST_F(program, heldAtThePlotFile) {
  struct Row {
    const char* name;
    Output output;
    std::string shownWhileHeld;
    bool interrupted;
  };
  const Row rows[] = {
      {"pipe, let go", Output::pipe, "", false},
      {"pipe, interrupted", Output::pipe, "", true},
      {"terminal, let go", Output::terminal, report, false},
      {"terminal, interrupted", Output::terminal, report, true},
  };
  // One FIFO serves all the rows, since neither a finished nor an interrupted run removes it.
  ASSERT_EQ(::mkfifo(plotPath.c_str(), 0600), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Child child({.directory = here.path(), .output = row.output});
    child.waitUntilHeld();
    // In the pipe rows the size is 0, so this drains the pipe once and shows that nothing has been
    // written yet. In the terminal rows it waits for the full report.
    EXPECT_EQ(child.outputSoFar(row.shownWhileHeld.size()), row.shownWhileHeld);
    Descriptor reader;
    if (row.interrupted) {
      child.send(SIGINT);
    } else {
      // A non-blocking open for reading succeeds at once and releases the program's own open. The
      // descriptor lives to the end of the loop body, so the program has a reader while it writes.
      reader.reset(::open(plotPath.c_str(), O_RDONLY | O_NONBLOCK));
    }
    // The report must be complete even when SIGINT ends the program, so in the interrupted pipe
    // row the held text still has to come out before the process dies of the signal.
    expectResult(child.finish(), {report, "", row.interrupted ? killedBy(SIGINT) : exited(0)});
  }
}

}  // namespace
}  // namespace classifier
