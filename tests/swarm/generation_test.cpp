/*
 * Checks the literal swarm update step by step: comparing particles, scoring one, choosing the
 * global best, moving one and updating the whole swarm. The helpers build weights and cases whose
 * score is known in advance, so expected results can be written out by hand. The order within an
 * update matters: all particles are scored, one best is chosen, and only then do they move.
 */
#include "swarm/generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/objective.h"
#include "random/random_streams.h"
#include "support/test_support.h"
#include "swarm/swarm_init.h"
#include "swarm/velocity.h"

namespace classifier {
namespace {

using testing_support::failureOf;

constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();

// Category k + 1 scores k on a case whose only input is input 0, so such a case
// of category c is outranked by c - 1 categories.
Weights ascendingWeights() {
  // The weights lie in one run of `inputCount` per category, so index k * `inputCount` holds the
  // weight of input 0 for category k + 1. Category 3 scores 2, the two categories with smaller
  // scores outrank it, and the case counts 2.0.
  Weights weights(weightCount, 0.0);
  for (Integer k = 0; k < categoryCount; ++k) {
    weights[static_cast<std::size_t>(k * inputCount)] = static_cast<Real>(k);
  }
  return weights;
}

Case firstInputCase(Real category) {
  // The zero inputs cancel all other weights, leaving one weight to decide each category's score.
  std::vector<Real> inputs(inputCount, 0.0);
  inputs[0] = 1.0;
  return Case{inputs, {category}};
}

// Scores 2.0 at ascendingWeights.
const std::vector<Case> categoryThreeCase = {firstInputCase(3.0)};

Particle withPbestFitness(Real pbestFitness, Weights pbest = {}) {
  return Particle{std::move(pbest), pbestFitness, {}, {}, 0.0};
}

// The two particles carry `pbest` lists of different lengths, so a comparison that looked at them
// would not find equality. With a NaN on either side the answer is `greater`, even when the
// arguments are swapped, so the result does not order such particles.
TEST(generation, comparePsByPbestFitnessOnly) {
  struct Row {
    Real a;
    Real b;
    Ordering expected;
  };
  const Row rows[] = {
      {1.0, 2.0, Ordering::less},        {2.0, 1.0, Ordering::greater},
      {2.0, 2.0, Ordering::equal},       {0.0, -0.0, Ordering::equal},
      {maxNum, maxNum, Ordering::equal}, {nan, 1.0, Ordering::greater},
      {1.0, nan, Ordering::greater},     {nan, nan, Ordering::greater},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(comparePs(withPbestFitness(row.a, {1.0}), withPbestFitness(row.b, {2.0, 3.0})),
              row.expected)
        << row.a << " vs " << row.b;
  }
}

TEST(generation, evaluateTakesThePositionAsPbestOnlyWhenStrictlyBetter) {
  const Weights present = ascendingWeights();
  const Weights oldPbest(weightCount, 1.0);
  // The rows below are chosen around this score of 2.0. If it changed, their expected results
  // would no longer hold.
  ASSERT_EQ(fitnessFunction(present, categoryThreeCase), 2.0);
  struct Row {
    const char* what;
    Real pbestFitness;
    bool takesPosition;
  };
  const Row rows[] = {
      {"first scoring", maxNum, true}, {"better", 2.5, true},    {"equal", 2.0, false},
      {"worse", 1.0, false},           {"NaN best", nan, false},
  };
  for (const Row& row : rows) {
    // The old fitness of 7.0 must give way to 2.0 in every row, whether or not the personal best
    // changes.
    const Particle before{oldPbest, row.pbestFitness, {0.5, -0.5}, present, 7.0};
    const Particle after = evaluateParticle(before, categoryThreeCase);
    EXPECT_EQ(after.fitness, 2.0) << row.what;
    EXPECT_EQ(after.velocities, before.velocities) << row.what;
    EXPECT_EQ(after.present, present) << row.what;
    if (row.takesPosition) {
      EXPECT_EQ(after.pbest, present) << row.what;
      EXPECT_EQ(after.pbestFitness, 2.0) << row.what;
    } else {
      EXPECT_EQ(after.pbest, oldPbest) << row.what;
      // A NaN does not equal itself, so it is compared by kind first and by value only when it is
      // a number. A NaN best stays because 2.0 is not less than NaN.
      EXPECT_EQ(std::isnan(after.pbestFitness), std::isnan(row.pbestFitness)) << row.what;
      if (!std::isnan(row.pbestFitness)) {
        EXPECT_EQ(after.pbestFitness, row.pbestFitness) << row.what;
      }
    }
  }
  // No cases score 0.0.
  EXPECT_EQ(evaluateParticle(Particle{{}, maxNum, {}, present, maxNum}, {}),
            (Particle{present, 0.0, {}, present, 0.0}));
}

TEST(generation, getBestKeepsTheEarliestAndLetsNanChangeTheRunningBest) {
  struct Row {
    std::vector<Real> fitnesses;
    std::size_t expected;
  };
  // In {1.0, nan, 3.0} the NaN replaces 1.0 and is itself replaced by 3.0, which gives index 2
  // although 1.0 is smallest. In {1.0, 3.0, nan} the 3.0 is passed over and the NaN still takes
  // the place. Ties keep the earlier particle, also between 0.0 and -0.0.
  const Row rows[] = {
      {{4.0}, 0},           {{3.0, 2.0, 1.0}, 2}, {{1.0, 2.0, 3.0}, 0},
      {{2.0, 1.0, 1.0}, 1}, {{0.0, -0.0}, 0},     {{1.0, nan, 3.0}, 2},
      {{1.0, 3.0, nan}, 2}, {{nan, 5.0, 2.0}, 2}, {{nan, nan}, 1},
  };
  for (const Row& row : rows) {
    std::vector<Particle> swarm;
    for (std::size_t k = 0; k < row.fitnesses.size(); ++k) {
      // Each personal best holds its particle's index, so the weights returned tell which particle
      // was chosen.
      swarm.push_back(withPbestFitness(row.fitnesses[k], {static_cast<Real>(k)}));
    }
    EXPECT_EQ(getBest(swarm), Weights{static_cast<Real>(row.expected)})
        << "expected particle " << row.expected;
  }
  EXPECT_EQ(failureOf([] { getBest({}); }), "getBest: empty list");
}

TEST(generation, moveAddsTheNewVelocitiesAndKeepsTheRest) {
  // At its own and the global best, the draws do not matter: the new velocity is
  // 0.73 * cap(v).
  const Weights present = {1.0, 2.0, 3.0};
  // The velocity 30.0 is at the cap and gives 0.73 * 30 = 21.9, while -100.0 is capped to -30 and
  // gives -21.9. The two fitness values, 5.0 and 6.0, must pass through unchanged.
  const Particle particle{present, 5.0, {30.0, -100.0, 0.0}, present, 6.0};
  const UniformStream& stream = *rList().find(0);
  EXPECT_EQ(moveParticle(particle, present, stream),
            (Particle{present, 5.0, {21.9, -21.9, 0.0}, {1.0 + 21.9, 2.0 - 21.9, 3.0}, 6.0}));

  // Fewer velocities than weights, or a shorter global best: fewer weights.
  const Particle shortVelocities{present, 5.0, {30.0, 0.0}, present, 6.0};
  EXPECT_EQ(moveParticle(shortVelocities, present, stream).present, (Weights{1.0 + 21.9, 2.0}));
  // The shortest list sets the length: a global best of one weight leaves one, and an empty one
  // leaves none without a failure.
  EXPECT_EQ(moveParticle(particle, Weights{1.0}, stream).present, Weights{1.0 + 21.9});
  EXPECT_TRUE(moveParticle(particle, {}, stream).present.empty());
}

TEST(generation, updateScoresAllThenMovesAllTowardOneGlobalBest) {
  const UniformStream& stream = *rList().find(5);
  // Particle 1 scores 0.0 and so is the global best; at rest there, it stays put.
  const Particle toward{{}, maxNum, Weights(weightCount, 0.0), ascendingWeights(), maxNum};
  // With all weights zero the categories tie at 0.0, and a tie does not count as being outranked,
  // so the score is 0.0.
  const Particle best{{}, maxNum, Weights(weightCount, 0.0), Weights(weightCount, 0.0), maxNum};
  // The best particle stands in the middle on purpose. Had particle 0 moved before particle 1 was
  // scored, it would have headed for its own best instead.
  const std::vector<Particle> swarm = {toward, best, toward};
  const std::vector<Particle> next = updateParticles(swarm, categoryThreeCase, stream);
  ASSERT_EQ(next.size(), 3u);

  const Particle scoredBest = evaluateParticle(best, categoryThreeCase);
  EXPECT_EQ(scoredBest.pbestFitness, 0.0);
  EXPECT_EQ(next[1], scoredBest);

  const Particle scoredToward = evaluateParticle(toward, categoryThreeCase);
  EXPECT_EQ(scoredToward.pbestFitness, 2.0);
  const Particle expected = moveParticle(scoredToward, scoredBest.pbest, stream);
  // Makes sure that the move changes something, as otherwise the two checks below would pass
  // without any movement.
  EXPECT_NE(expected.present, toward.present);
  EXPECT_EQ(next[0], expected);
  // Particles 0 and 2 start equal and share one stream, so they must end equal too.
  EXPECT_EQ(next[2], expected);
}

// An empty swarm must come back empty, although `getBest` throws on an empty list.
TEST(generation, updateOfAnEmptySwarmIsEmpty) {
  EXPECT_TRUE(updateParticles({}, categoryThreeCase, *rList().find(0)).empty());
}

}  // namespace
}  // namespace classifier
