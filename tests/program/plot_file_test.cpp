/*
 * Checks the plot text and the writing of it to disk. showResults turns weights and cases into one
 * line per case, and linesOf splits that text so that single lines can be compared. writePlotFile
 * then gets fixed short texts, so its handling of old contents, modes and errors is tested apart
 * from any figures. The file tests work in a temporary directory of their own and compare exact
 * text, including the error messages.
 */
#include "program/plot_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "model/f_cases.h"
#include "support/files.h"
#include "support/test_support.h"

namespace classifier {
namespace {

using namespace testing_support;

// Block 1 of -1.0 makes category 2 the least score of every case that has a
// non-zero input; all-zero weights predict category 1 everywhere.
Weights predictingCategoryTwo() {
  // The 112 weights are seven blocks of 16, so indexes 16 to 31 are block 1, counting from 0.
  Weights weights(112, 0.0);
  for (std::size_t i = 16; i < 32; ++i) weights[i] = -1.0;
  return weights;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // Holds for empty text and for text that ends in a line feed. "a\nb" would leave start at 2
  // against a size of 3.
  EXPECT_EQ(start, text.size()) << "text after the last line feed";
  return lines;
}

TEST(plot_file, linesCarryPredictedThenTrueCategoryWithTheirOwnJitter) {
  // Test cases 51 and 52 are of categories 1 and 6; draw 0 of the seed-42
  // stream is -0.0978..., of the seed-43 stream -0.0786...
  const std::vector<std::string> zeros = linesOf(showResults(Weights(112, 0.0), fCasesTest()));
  ASSERT_EQ(zeros.size(), 51u);
  // Category 1 plus draw 0 of each stream: 1 - 0.09786... = 0.90213... and 1 - 0.07868... =
  // 0.92131...
  EXPECT_EQ(zeros[0], "0.9021327458787447 0.921319511783802");
  EXPECT_EQ(zeros[1], "1.096550767380777 6.061960744332862");
  const std::vector<std::string> twos = linesOf(showResults(predictingCategoryTwo(), fCasesTest()));
  // Only the predicted column moves, by exactly 1; the jitter depends on the line and not on the
  // prediction.
  EXPECT_EQ(twos[0], "1.9021327458787447 0.921319511783802");
}

TEST(plot_file, equalCasesStillTakeTheirOwnDraws) {
  const std::vector<Case> same(3, fCasesTest()[0]);
  const std::vector<std::string> lines = linesOf(showResults(Weights(112, 0.0), same));
  ASSERT_EQ(lines.size(), 3u);
  // The draw goes by position in the list, so identical cases still get different points.
  EXPECT_NE(lines[0], lines[1]);
  EXPECT_NE(lines[1], lines[2]);
  EXPECT_EQ(showResults(Weights(112, 0.0), same), showResults(Weights(112, 0.0), same));
  EXPECT_EQ(showResults(Weights(112, 0.0), {}), "");
}

TEST(plot_file, writesTheTextWholeAndCutsLongerOldContents) {
  TemporaryDirectory here;
  const std::string path = here.file("plot.dat");
  // The old file is far longer than the 8 new bytes, so a write without truncation would leave x's
  // behind.
  writeFile(path, std::string(10000, 'x'));
  writePlotFile(path.c_str(), "1.0 2.0\n");
  EXPECT_EQ(readFile(path), "1.0 2.0\n");
  writePlotFile(path.c_str(), "");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(readFile(path), "");
}

TEST(plot_file, newFileIsReadableAndWritableByAllLessTheUmask) {
  struct Row {
    mode_t mask;
    mode_t mode;
  };
  for (const Row& row : {Row{0, 0666}, Row{002, 0664}, Row{027, 0640}}) {
    TemporaryDirectory here;
    // The umask belongs to the whole process, so it is put back before any assertion can leave the
    // test early. Each expected mode is 0666 without the mask's bits: 027 gives 0640.
    const mode_t saved = ::umask(row.mask);
    writePlotFile(here.file("plot.dat").c_str(), "x\n");
    ::umask(saved);
    struct stat status {};
    ASSERT_EQ(::stat(here.file("plot.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, row.mode) << "umask " << std::oct << row.mask;
  }
}

TEST(plot_file, failuresNameTheFileTheOperationAndTheError) {
  TemporaryDirectory here;
  std::filesystem::create_directory(here.file("directory"));
  // /dev/full can be opened but refuses written data with ENOSPC, which separates a write error
  // from an open error.
  std::filesystem::create_symlink("/dev/full", here.file("full"));
  struct Row {
    std::string path;
    std::string message;
  };
  const Row rows[] = {
      {here.file("directory"),
       here.file("directory") + ": open: inappropriate type (Is a directory)"},
      {here.file("full"),
       here.file("full") + ": write: resource exhausted (No space left on device)"},
      {here.file("missing/plot.dat"),
       here.file("missing/plot.dat") + ": open: does not exist (No such file or directory)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(failureOf([&] { writePlotFile(row.path.c_str(), "1.0 2.0\n"); }), row.message);
  }
}

}  // namespace
}  // namespace classifier
