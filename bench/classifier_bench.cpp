// The literal functions and their fast paths, side by side.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/f_cases.h"
#include "model/objective.h"
#include "random/random_streams.h"
#include "swarm/fast_objective.h"
#include "swarm/fast_streams.h"
#include "swarm/fast_swarm.h"
#include "swarm/generation.h"
#include "swarm/swarm_driver.h"
#include "swarm/swarm_init.h"

namespace classifier {
namespace {

constexpr std::size_t drawsPerStream = 2 * static_cast<std::size_t>(weightCount);
constexpr std::size_t runStreams = static_cast<std::size_t>(generationCount + streamOffset) + 1;

// The instruction set of argument `index`; AVX2 only where the processor has it.
InstructionSet instructionSetOf(benchmark::State& state, int index = 0) {
  const auto chosen = static_cast<InstructionSet>(state.range(index));
  if (chosen == InstructionSet::avx2 && bestInstructionSet() != InstructionSet::avx2) {
    state.SkipWithError("this processor has no AVX2");
    return InstructionSet::portable;
  }
  return chosen;
}

const std::vector<Particle>& initialSwarm() {
  static const std::vector<Particle> swarm = makeParticles(particleCount);
  return swarm;
}

void literalFitness(benchmark::State& state) {
  const Weights& weights = initialSwarm().front().present;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fitnessFunction(weights, fCasesTrain()));
  }
}
BENCHMARK(literalFitness);

void fastFitnessOfOneVector(benchmark::State& state) {
  const FastObjective objective = makeFastObjective(fCasesTrain());
  const Weights& weights = initialSwarm().front().present;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fastFitness(objective, weights));
  }
}
BENCHMARK(fastFitnessOfOneVector);

// The whole swarm's fitness at once; one item per particle.
void laneFitnessOfTheSwarm(benchmark::State& state) {
  const ObjectivePlan plan = *planObjective(fCasesTrain());
  const LaneSwarm swarm = laneSwarmOf(initialSwarm());
  const InstructionSet instructionSet = instructionSetOf(state);
  std::vector<Real> fitness(swarm.laneCount);
  LaneFitnessScratch scratch;
  for (auto _ : state) {
    laneFitness(plan, swarm.positions, swarm.particleCount, fitness, scratch, instructionSet);
    benchmark::DoNotOptimize(fitness.data());
  }
  state.SetItemsProcessed(state.iterations() * particleCount);
}
BENCHMARK(laneFitnessOfTheSwarm)
    ->Arg(static_cast<int>(InstructionSet::portable))
    ->Arg(static_cast<int>(InstructionSet::avx2));

void literalGeneration(benchmark::State& state) {
  const UniformStream& stream = *rList().find(3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(updateParticles(initialSwarm(), fCasesTrain(), stream));
  }
}
BENCHMARK(literalGeneration);

// Generation after generation on one swarm: every one scores and moves all
// particles, so each costs the same.
void fastGeneration(benchmark::State& state) {
  const ObjectivePlan plan = *planObjective(fCasesTrain());
  const InstructionSet instructionSet = instructionSetOf(state);
  StreamSupply supply =
      makeStreamSupply(seedGenerator(randSeed), 0, 4, drawsPerStream, instructionSet);
  const StreamDraws draws = supplyStream(supply, 3);
  LaneSwarm swarm = laneSwarmOf(initialSwarm());
  LaneFitnessScratch scratch;
  for (auto _ : state) {
    laneGeneration(swarm, plan, draws, scratch, instructionSet);
    benchmark::DoNotOptimize(swarm.positions.data());
  }
}
BENCHMARK(fastGeneration)
    ->Arg(static_cast<int>(InstructionSet::portable))
    ->Arg(static_cast<int>(InstructionSet::avx2));

// Streams 0 ..= 1002, draws 0 ..= 223 of each: all that a run reads.
void literalRunStreams(benchmark::State& state) {
  for (auto _ : state) {
    const GeneratorChain chain = gl(seedGenerator(randSeed));
    Real last = 0.0;
    for (std::size_t k = 0; k < runStreams; ++k) {
      const UniformStream stream = uniformStream(chain[k], 0.0, 1.0);
      for (std::size_t d = 0; d < drawsPerStream; ++d) {
        last = stream[d];
      }
    }
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(literalRunStreams)->Unit(benchmark::kMicrosecond);

void fastRunStreams(benchmark::State& state) {
  const InstructionSet instructionSet = instructionSetOf(state);
  for (auto _ : state) {
    StreamSupply supply = makeStreamSupply(seedGenerator(randSeed), particleCount, runStreams,
                                           drawsPerStream, instructionSet);
    for (std::size_t k = static_cast<std::size_t>(particleCount); k < runStreams; ++k) {
      benchmark::DoNotOptimize(supplyStream(supply, k).first);
    }
  }
}
BENCHMARK(fastRunStreams)
    ->Arg(static_cast<int>(InstructionSet::portable))
    ->Arg(static_cast<int>(InstructionSet::avx2))
    ->Unit(benchmark::kMicrosecond);

// The program's search: 40 particles, 1000 generations, the training cases.
void literalSearch(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(psoSolveLiteral(particleCount, generationCount, fCasesTrain()));
  }
}
BENCHMARK(literalSearch)->Unit(benchmark::kMillisecond);

// Arguments: the instruction set, and whether settled particles are left alone.
void fastSearch(benchmark::State& state) {
  const FastSwarmOptions options{state.range(1) != 0, instructionSetOf(state)};
  for (auto _ : state) {
    benchmark::DoNotOptimize(psoSolveFast(particleCount, generationCount, fCasesTrain(), options));
  }
}
BENCHMARK(fastSearch)
    ->ArgsProduct({{static_cast<int>(InstructionSet::portable),
                    static_cast<int>(InstructionSet::avx2)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace classifier
