/*
 * Formats predicted and true categories as jittered text lines, and writes text to a file with raw
 * system calls. The two jitter streams are function-local statics, built on first use and kept, so
 * each call of showResults adds the same offsets to the same positions. File errors leave as a
 * Failure made by one helper.
 */
#include "program/plot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/failure.h"
#include "model/category_scores.h"
#include "program/write_all.h"
#include "random/generator.h"
#include "text/text_form.h"

namespace classifier {

namespace {

// Both jitter streams are fixed for the run and apart from the swarm's chain.
const UniformStream& predictedJitter() {
  static const UniformStream stream =
      uniformStream(seedGenerator(predictedJitterSeed), jitterRange.lo, jitterRange.hi);
  return stream;
}

const UniformStream& trueJitter() {
  static const UniformStream stream =
      uniformStream(seedGenerator(trueJitterSeed), jitterRange.lo, jitterRange.hi);
  return stream;
}

[[noreturn]] void failOn(const char* path, const char* operation, int errorNumber) {
  throw Failure(std::string(path) + ": " + operation + ": " + describeSystemError(errorNumber));
}

}  // namespace

std::string showResults(std::span<const Real> weights, std::span<const Case> cases) {
  const std::vector<ResultPair> results = calcResults(weights, cases);
  std::string text;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Draws stay within 0.1 of zero, so category 3 plots between 2.9 and 3.1.
    const Real predicted = static_cast<Real>(results[i].predicted) + predictedJitter()[i];
    const Real actual = static_cast<Real>(results[i].actual) + trueJitter()[i];
    text += showReal(predicted);
    text += ' ';
    text += showReal(actual);
    text += '\n';
  }
  return text;
}

void writePlotFile(const char* path, std::string_view text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) failOn(path, "open", errno);

  // The error arrives as a value, so closing first cannot overwrite it.
  if (const int error = writeAll(fd, text); error != 0) {
    ::close(fd);
    failOn(path, "write", error);
  }
  // Close can report a delayed write error.
  if (::close(fd) != 0) failOn(path, "close", errno);
}

}  // namespace classifier
