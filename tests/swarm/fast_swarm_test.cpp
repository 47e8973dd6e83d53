/*
 * Checks that the swarm search on lanes follows the literal search bit for bit. Swarms are
 * converted between `Particle` lists and lanes with `laneSwarmOf` and `particlesOf`, and
 * `firstDifference` names the first field that departs. The tests go from the initial swarm to
 * single generations, to moves at numeric edges and finally to whole solves. Both sides must read
 * the same random stream in each generation, as one different draw would change what follows.
 */
#include "swarm/fast_swarm.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/f_cases.h"
#include "random/random_streams.h"
#include "swarm/generation.h"
#include "swarm/swarm_driver.h"
#include "swarm/swarm_init.h"

namespace classifier {
namespace {

constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
constexpr Real infinity = std::numeric_limits<Real>::infinity();
constexpr std::size_t weightTotal = static_cast<std::size_t>(weightCount);
constexpr std::size_t drawsPerStream = 2 * weightTotal;

// Equal bits, so that -0.0 differs from +0.0 and NaN equals NaN.
bool sameBits(std::span<const Real> a, std::span<const Real> b) {
  // The sizes are compared first, because `std::equal` takes its length from `a` alone and would
  // read past a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Real x, Real y) {
           return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
         });
}

bool sameBits(Real a, Real b) { return sameBits(std::span(&a, 1), std::span(&b, 1)); }

// Names the first field that differs, or "" when both swarms have the same bits.
std::string firstDifference(const std::vector<Particle>& fast,
                            const std::vector<Particle>& literal) {
  if (fast.size() != literal.size()) {
    return "sizes " + std::to_string(fast.size()) + " and " + std::to_string(literal.size());
  }
  // The fields are listed by hand, so a field added to `Particle` goes unchecked until it gets a
  // line here. Velocities are compared before positions, so a wrong velocity is reported as such
  // and not as the position it leads to.
  for (std::size_t p = 0; p < fast.size(); ++p) {
    const Particle& a = fast[p];
    const Particle& b = literal[p];
    const std::string at = "particle " + std::to_string(p) + " ";
    if (!sameBits(a.pbest, b.pbest)) return at + "pbest";
    if (!sameBits(a.pbestFitness, b.pbestFitness)) return at + "pbestFitness";
    if (!sameBits(a.velocities, b.velocities)) return at + "velocities";
    if (!sameBits(a.present, b.present)) return at + "present";
    if (!sameBits(a.fitness, b.fitness)) return at + "fitness";
  }
  return "";
}

std::vector<InstructionSet> availableInstructionSets() {
  std::vector<InstructionSet> sets = {InstructionSet::portable};
  if (bestInstructionSet() == InstructionSet::avx2) {
    sets.push_back(InstructionSet::avx2);
  }
  return sets;
}

// Gives a list of its own, which tests may edit without touching the shared cases.
std::vector<Case> copyOf(std::span<const Case> cases) { return {cases.begin(), cases.end()}; }

// Few cases, quickly all classified: particles settle early, particle 0 among them.
std::vector<Case> threeTrainingCases() { return copyOf(fCasesTrain().first(3)); }

// Fractional, negative and signed-zero inputs; true categories past the last
// score or not whole.
std::vector<Case> unusualCases() {
  std::vector<Case> cases = copyOf(fCasesTrain().first(10));
  cases[1].inputs[4] = 0.5;
  cases[2].inputs[0] = -3.0;
  cases[3].inputs[7] = -0.0;
  cases[4].category = {9.0};
  cases[5].category = {2.5};
  return cases;
}

TEST(fast_swarm, initialLanesAreTheLiteralParticles) {
  // Counts around multiples of eight and of the default swarm of 40. Lanes are rounded up to whole
  // blocks, and `particlesOf` has to leave the padding out, since `firstDifference` compares sizes
  // first.
  for (const std::size_t count : {1, 7, 8, 40, 41}) {
    // Stream p makes particle p, so exactly `count` streams are kept and none lie beyond them.
    StreamSupply supply = makeStreamSupply(seedGenerator(randSeed), count, count, drawsPerStream);
    const LaneSwarm swarm = makeLaneSwarm(count, supply);
    EXPECT_EQ(swarm.laneCount % blockLanes, 0u);
    EXPECT_EQ(
        firstDifference(particlesOf(swarm), makeParticles_(static_cast<Integer>(count), rList())),
        "")
        << count << " particles";
  }
}

// Every field of every particle, generation after generation, with no particle
// left out.
TEST(fast_swarm, generationsAreTheLiteralUpdates) {
  struct Run {
    const char* name;
    Integer count;
    std::vector<Case> cases;
    Integer generations;
  };
  const std::vector<Run> runs = {
      {"training", particleCount, copyOf(fCasesTrain()), 40},
      {"odd count", 13, copyOf(fCasesTrain()), 12},
      {"all cases", particleCount, copyOf(fCases()), 6},
      {"unusual", 9, unusualCases(), 12},
      {"no cases", 3, {}, 3},
  };
  for (const InstructionSet set : availableInstructionSets()) {
    for (const Run& run : runs) {
      // Dereferenced at once, so each case list in `runs` must be one that `planObjective`
      // accepts.
      const ObjectivePlan plan = *planObjective(run.cases);
      std::vector<Particle> literal = makeParticles_(run.count, rList());
      // Both sides start from the same particles, so a difference can only come from the
      // generations.
      LaneSwarm swarm = laneSwarmOf(literal);
      LaneFitnessScratch scratch;
      for (Integer generation = 1; generation <= run.generations; ++generation) {
        // With the offset of 2, generation 1 reads stream 3.
        const auto stream = static_cast<std::size_t>(generation + streamOffset);
        literal = updateParticles(literal, run.cases, *rList().find(stream));
        // A new supply for each generation keeps nothing and ends just after the one stream
        // needed. This leaves the reuse of batches out of this test.
        StreamSupply supply =
            makeStreamSupply(seedGenerator(randSeed), 0, stream + 1, drawsPerStream, set);
        laneGeneration(swarm, plan, supplyStream(supply, stream), scratch, set);
        // Stops at the first difference, since each generation builds on the last and later
        // messages would only repeat the same error.
        ASSERT_EQ(firstDifference(particlesOf(swarm), literal), "")
            << run.name << " generation " << generation;
      }
    }
  }
}

// Sums at and past the caps, signed zeros, infinities and NaN: moves that a run
// never makes, but that the lanes must make as the literal function does.
TEST(fast_swarm, movesAtTheEdgesAreTheLiteralMoves) {
  // Each value fills all 112 weights of one particle, so every weight takes the same edge case
  // with different draws.
  struct Lane {
    Real velocity;
    Real position;
    Real personalBest;
  };
  // At its own best and at the global best, all zeros, a particle's sum is its
  // velocity.
  const Lane lanes[] = {
      {30.0, 0.0, 0.0},
      {-30.0, 0.0, 0.0},
      {30.000000000000004, 0.0, 0.0},
      {-30.000000000000004, 0.0, 0.0},
      {29.999999999999996, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, 0.0, 0.0},
      {nan, 0.0, 0.0},
      {infinity, 0.0, 0.0},
      {-infinity, 0.0, 0.0},
      {1e308, 0.0, 0.0},
      {1.0, infinity, 0.0},
      {1.0, 0.0, nan},
      {-5.0, 1e308, -1e308},
      {2.5, -3.0, 4.0},
  };
  // The rows next to 30 are the neighbouring doubles: 30.000000000000004 must be capped to 30,
  // while 29.999999999999996 stays as it is. The new velocity is 0.73 times the result, so the
  // capped row gives 21.9.
  std::vector<Particle> particles;
  for (const Lane& lane : lanes) {
    const Weights position(weightTotal, lane.position);
    const Weights personalBest(weightTotal, lane.personalBest);
    particles.push_back(
        Particle{personalBest, 1.0, Weights(weightTotal, lane.velocity), position, 1.0});
  }
  // Particle 5 is the global best: every component -0.0.
  particles[5].pbestFitness = 0.0;
  const UniformStream& stream = *rList().find(7);
  // Stream 7 is the last of eight kept streams, so each pass of the loop below can read it.
  StreamSupply supply = makeStreamSupply(seedGenerator(randSeed), 8, 8, drawsPerStream);
  for (const InstructionSet set : availableInstructionSets()) {
    // `moveLanes` changes the swarm in place, so each instruction set starts again from the
    // untouched particles.
    LaneSwarm swarm = laneSwarmOf(particles);
    moveLanes(swarm, 5, supplyStream(supply, 7), particles.size(), set);
    std::vector<Particle> literal;
    for (const Particle& particle : particles) {
      literal.push_back(moveParticle(particle, particles[5].pbest, stream));
    }
    EXPECT_EQ(firstDifference(particlesOf(swarm), literal), "");
  }
}

TEST(fast_swarm, noParticlesOrCasesOutsideTheFastObjectiveAreHandedOver) {
  // An empty result tells the caller to use the literal search instead. It is not a failure.
  EXPECT_FALSE(psoSolveFast(0, 10, fCasesTrain()));
  EXPECT_FALSE(psoSolveFast(-1, 10, fCasesTrain()));
  std::vector<Case> cases = copyOf(fCasesTrain());
  cases[7].category.clear();
  EXPECT_FALSE(psoSolveFast(particleCount, 10, cases));
  cases[7].category = {0.0};
  EXPECT_FALSE(psoSolveFast(particleCount, 10, cases));
  // The category is made valid again before an input is removed, so that each refusal has a single
  // cause.
  cases[7].category = {1.0};
  cases[7].inputs.pop_back();
  EXPECT_FALSE(psoSolveFast(particleCount, 10, cases));
}

struct SolveRun {
  const char* name;
  Integer count;
  Integer generations;
  std::vector<Case> cases;
};

// Runs each search once literally and then with every available instruction set, with and without
// skipping settled particles. Skipping may save work but must not change one bit of the result.
void expectSolvesAsTheLiteral(const std::vector<SolveRun>& runs) {
  for (const SolveRun& run : runs) {
    // Solved outside the inner loops because it depends on neither option.
    const Weights literal = psoSolveLiteral(run.count, run.generations, run.cases);
    for (const InstructionSet set : availableInstructionSets()) {
      for (const bool skipSettled : {false, true}) {
        const std::optional<Weights> fast =
            psoSolveFast(run.count, run.generations, run.cases, {skipSettled, set});
        // Guards the dereference below. On failure it leaves the helper, so the remaining runs are
        // not tried.
        ASSERT_TRUE(fast) << run.name;
        EXPECT_TRUE(sameBits(*fast, literal))
            << run.name << ": " << run.count << " particles, " << run.generations
            << " generations, skipping settled particles: " << skipSettled;
      }
    }
  }
}

// Training runs of 120 and 150 generations end with some particles settled but
// not particle 0; the three-case runs settle particle 0 early.
TEST(fast_swarm, solvesAsTheLiteralSearch) {
  // Zero and negative generation counts are included because the fast search must accept them and
  // return what the literal one returns. A swarm of 41 needs one particle more than the default.
  const std::vector<Case> training = copyOf(fCasesTrain());
  expectSolvesAsTheLiteral({
      {"no generation", 3, 0, training},
      {"negative generations", 3, -2, training},
      {"one particle", 1, 1, training},
      {"one particle, longer", 1, 9, training},
      {"one generation", particleCount, 1, training},
      {"two generations", particleCount, 2, training},
      {"three generations", particleCount, 3, training},
      {"odd count", 7, 25, training},
      {"more than the default", 41, 30, training},
      {"partly settled", particleCount, 120, training},
      {"mostly settled", particleCount, 150, training},
      {"no cases", particleCount, 5, {}},
      {"three cases", particleCount, 30, threeTrainingCases()},
      {"test cases", particleCount, 50, copyOf(fCasesTest())},
      {"all cases", particleCount, 50, copyOf(fCases())},
      {"unusual cases", 9, 40, unusualCases()},
  });
}

// The program's own search, in every variant of the fast path.
TEST(fast_swarm, solvesTheProgramsSearchAsTheLiteralSearch) {
  // With AVX2 this makes four fast solves next to the literal one, and with portable code alone
  // two.
  expectSolvesAsTheLiteral(
      {{"the program's search", particleCount, generationCount, copyOf(fCasesTrain())}});
}

}  // namespace
}  // namespace classifier
