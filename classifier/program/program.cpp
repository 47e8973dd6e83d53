#include "program/program.h"

#include <cerrno>
#include <exception>
#include <string>

#include "base/failure.h"
#include "model/category_scores.h"
#include "model/f_cases.h"
#include "program/output.h"
#include "program/plot_file.h"
#include "swarm/swarm_driver.h"
#include "text/text_form.h"

namespace classifier {

namespace {

constexpr std::string_view defaultProgramName = "pso-classifier";

// Built whole before any of it is written.
std::string reportLine(std::string_view prefix, std::span<const Real> weights,
                       std::span<const Case> cases) {
  return std::string(prefix) + showHitPair(calcHits(calcResults(weights, cases))) + "\n";
}

void run() {
  const Weights bestGuy = psoSolve(particleCount, generationCount, fCasesTrain());
  writeStandardOutput(reportLine("Train Hits -> ", bestGuy, fCasesTrain()));
  writeStandardOutput(reportLine("Test Hits -> ", bestGuy, fCasesTest()));
  writePlotFile(plotFileName, showResults(bestGuy, fCasesTest()));
}

// Gives the exit status of a failed run.
int reportFailure(std::string_view name, std::string_view message) {
  flushStandardOutput();
  writeStandardError(std::string(name) + ": " + std::string(message) + "\n");
  return 1;
}

}  // namespace

std::string_view programName(const char* argv0) {
  if (argv0 == nullptr) return defaultProgramName;
  const std::string_view path(argv0);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int runProgram(const char* argv0) {
  startStandardOutput();
  const std::string_view name = programName(argv0);
  try {
    run();
  } catch (const std::exception& failure) {
    return reportFailure(name, failure.what());
  }
  // A reader that has gone away is no failure of ours; a report lost to a
  // full disk or an I/O error is.
  const int outputError = flushStandardOutput();
  if (outputError != 0 && outputError != EPIPE) {
    return reportFailure(name, "standard output: write: " + describeSystemError(outputError));
  }
  return 0;
}

}  // namespace classifier
