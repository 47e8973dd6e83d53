// The functions of a run, and how the cost of a generation grows.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "model/f_cases.h"
#include "model/objective.h"
#include "program/plot_file.h"
#include "random/random_streams.h"
#include "swarm/generation.h"
#include "swarm/swarm_driver.h"
#include "swarm/swarm_init.h"
#include "swarm/velocity.h"

namespace classifier {
namespace {

void prepareTrainingCases(benchmark::State& state) {
  // fCasesTrain builds its table on the first call in the process, so at most one pass here can
  // include that cost.
  for (auto _ : state) benchmark::DoNotOptimize(PreparedCases(fCasesTrain()));
}
BENCHMARK(prepareTrainingCases);

void fitnessOfOneParticle(benchmark::State& state) {
  const PreparedCases cases(fCasesTrain());
  const Weights weights = makeParticles(1).front().present;
  for (auto _ : state) benchmark::DoNotOptimize(fitnessFunction(weights, cases));
}
BENCHMARK(fitnessOfOneParticle);

// What fitnessOfOneParticle would cost without the preparation.
void outrankCountOfEveryTrainingCase(benchmark::State& state) {
  const Weights weights = makeParticles(1).front().present;
  for (auto _ : state) {
    for (const Case& labelled : fCasesTrain()) {
      // Each call goes through categoryScores, which allocates a list of scores and multiplies
      // zero inputs too.
      benchmark::DoNotOptimize(outrankCount(weights, labelled));
    }
  }
}
BENCHMARK(outrankCountOfEveryTrainingCase);

void velocitiesOfOneParticle(benchmark::State& state) {
  const std::vector<Particle> swarm = makeParticles(2);
  const Particle particle = evaluateParticle(swarm[0], fCasesTrain());
  // The stream keeps what it has drawn, so only the first pass can pay for drawing.
  const UniformStream& stream = *rList().find(0);
  for (auto _ : state) benchmark::DoNotOptimize(calcVelocities(particle, swarm[1].present, stream));
}
BENCHMARK(velocitiesOfOneParticle);

void drawsOfOneStream(benchmark::State& state) {
  for (auto _ : state) {
    // Seeded anew in each pass: a stream keeps its draws, so one made outside the loop would draw
    // only once. The request is for 2 * 112 = 224 draws.
    const UniformStream stream = uniformStream(seedGenerator(randSeed), 0.0, 1.0);
    benchmark::DoNotOptimize(stream.first(2 * weightCount).back());
  }
}
BENCHMARK(drawsOfOneStream);

void textOfThePlotFile(benchmark::State& state) {
  const Weights weights = makeParticles(1).front().present;
  for (auto _ : state) benchmark::DoNotOptimize(showResults(weights, fCasesTest()));
}
BENCHMARK(textOfThePlotFile);

// rList keeps its draws, so this leaves out the drawing.
void wholeSearch(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(psoSolve(particleCount, generationCount, fCasesTrain()));
  }
}
BENCHMARK(wholeSearch);

void timeGenerations(benchmark::State& state, Integer particles, const PreparedCases& cases) {
  // A swarm left to converge would end up timing subnormal arithmetic.
  constexpr int generationsPerSwarm = 100;
  const std::vector<Particle> start = makeParticles(particles);
  const UniformStream& stream = *rList().find(0);
  // A pass counts as 100 iterations, so the time reported is that of one generation. The copy of
  // the starting swarm is timed too, spread over the 100.
  while (state.KeepRunningBatch(generationsPerSwarm)) {
    std::vector<Particle> swarm = start;
    for (int generation = 0; generation < generationsPerSwarm; ++generation) {
      swarm = updateParticles(std::move(swarm), cases, stream);
    }
    benchmark::DoNotOptimize(swarm.data());
  }
  // The N of the fitted growth is the benchmark's argument: particles in generationByParticles,
  // cases in generationByCases.
  state.SetComplexityN(state.range(0));
}

void generationByParticles(benchmark::State& state) {
  // The span becomes a temporary PreparedCases that lives until the call returns, so the
  // arrangement is made once, before the timed loop.
  timeGenerations(state, state.range(0), fCasesTrain());
}
BENCHMARK(generationByParticles)->RangeMultiplier(2)->Range(16, 512)->Complexity(benchmark::oN);

// Drawn cases of zeros and ones: copies of the table's would be merged and cost nothing.
void generationByCases(benchmark::State& state) {
  const UniformStream stream = uniformStream(seedGenerator(1), 0.0, 1.0);
  std::vector<Case> cases(static_cast<std::size_t>(state.range(0)));
  for (std::size_t c = 0; c < cases.size(); ++c) {
    for (std::size_t i = 0; i < inputCount; ++i) {
      // Case c takes draws 16c to 16c + 15, so input 3 of case 2 comes from draw 35. With 1.0 as
      // the only non-zero value there are at most 16 terms, so the limit of maxTerms sends no case
      // to others().
      cases[c].inputs.push_back(stream[c * inputCount + i] < 0.5 ? 0.0 : 1.0);
    }
    // Categories cycle through 1 to 7: c = 6 gives 7, c = 7 gives 1 again.
    cases[c].category = {static_cast<Real>(1 + c % categoryCount)};
  }
  timeGenerations(state, particleCount, cases);
}
BENCHMARK(generationByCases)->RangeMultiplier(2)->Range(64, 2048)->Complexity(benchmark::oN);

}  // namespace
}  // namespace classifier
