/*
 * Checks calcVelocities and the cap it relies on. A new component is 0.73 * cap(v + 2 r1 (pbest -
 * x) + 2 r2 (globalBest - x)), where cap limits the sum to between -30 and 30. Both draws come
 * from one stream, the second set starting after as many draws as there are velocities.
 * Hand-computed rows pin overflow, NaN and the order of additions; the later tests pin result
 * lengths and which draw each component reads.
 */
#include "swarm/velocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "random/random_streams.h"
#include "support/test_support.h"
#include "swarm/swarm_init.h"

namespace classifier {
namespace {

using testing_support::bitsOf;

constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
constexpr Real infinity = std::numeric_limits<Real>::infinity();

TEST(velocity, capClampsToThirtyAndSendsNanToThirty) {
  struct Row {
    Real x;
    Real expected;
  };
  const Row rows[] = {
      {30.0, 30.0},
      {std::nextafter(30.0, infinity), 30.0},
      {std::nextafter(30.0, 0.0), std::nextafter(30.0, 0.0)},
      {-30.0, -30.0},
      {std::nextafter(-30.0, -infinity), -30.0},
      {std::nextafter(-30.0, 0.0), std::nextafter(-30.0, 0.0)},
      {1.5, 1.5},
      {-1.5, -1.5},
      {infinity, 30.0},
      {-infinity, -30.0},
      {nan, 30.0},
      {-nan, 30.0},
  };
  // No expected value is NaN, so == can be used even for the NaN inputs.
  for (const Row& row : rows) {
    EXPECT_EQ(cap(row.x), row.expected) << row.x;
  }
  // Since -0.0 == 0.0 holds, the sign of zero needs a check of its own.
  EXPECT_TRUE(std::signbit(cap(-0.0)));
  EXPECT_EQ(cap(-0.0), 0.0);
  EXPECT_FALSE(std::signbit(cap(0.0)));
}

// Every draw of this stream is `draw`.
UniformStream constantStream(Real draw) { return uniformStream(Generator{1, 1}, draw, draw); }

// Every draw is r, so both pulls are scaled by 2r. The plain row gives 1 + 1 * 1 + 1 * 2 = 4, and
// 0.73 * 4 = 2.92. With r = 1 the pulls of 1e308 and -1e308 double to infinities of opposite sign,
// whose NaN sum is capped to 30 and gives 21.9. In the row on addition order, 1 + 1e16 rounds to
// 1e16 and the other pull cancels it to 0; adding the pulls first would leave 1.
TEST(velocity, handComputedComponents) {
  struct Row {
    const char* what;
    Real v, x, pb, g, r;
    Real expected;
  };
  const Row rows[] = {
      {"sum exactly 30", 30.0, 0.0, 0.0, 0.0, 0.5, 21.9},
      {"sum exactly -30", -30.0, 0.0, 0.0, 0.0, 0.5, -21.9},
      {"sum beyond 30", 1e300, 0.0, 0.0, 0.0, 0.5, 21.9},
      {"sum minus infinity", -infinity, 0.0, 0.0, 0.0, 0.5, -21.9},
      {"NaN sum", nan, 0.0, 0.0, 0.0, 0.5, 21.9},
      {"infinite terms cancel to NaN", 0.0, 0.0, 1e308, -1e308, 1.0, 21.9},
      {"v and the personal pull are added first", 1.0, 0.0, 1e16, -1e16, 0.5, 0.0},
      {"wide differences stay finite", 0.0, 0.0, 1e308, -1e308, 0.25, 0.0},
      {"plain", 1.0, 0.0, 1.0, 2.0, 0.5, 2.92},
      {"at the bests and at rest", 0.0, 3.0, 3.0, 3.0, 0.3, 0.0},
      {"a negative zero stays", -0.0, 0.0, -0.0, -0.0, 0.5, -0.0},
  };
  // One component alone, and enough of them to pass through the vectorised loop and its tail.
  for (const std::size_t n : {1, 67}) {
    for (const Row& row : rows) {
      const Particle particle{Weights(n, row.pb), 0.0, Weights(n, row.v), Weights(n, row.x), 0.0};
      // Comparing bits keeps 0.0 from passing where -0.0 is expected.
      EXPECT_EQ(bitsOf(calcVelocities(particle, Weights(n, row.g), constantStream(row.r))),
                bitsOf(Weights(n, row.expected)))
          << row.what << ", " << n << " components";
    }
  }
}

TEST(velocity, secondDrawIsOffsetByTheNumberOfVelocities) {
  // Component i is 0.73 * (2 r1 + 8 r2) with r1 = draw i and r2 = draw 3 + i, even though
  // present and pbest have only two elements.
  const Particle particle{{1.0, 1.0}, 0.0, {0.0, 0.0, 0.0}, {0.0, 0.0}, 0.0};
  const UniformStream& r = *rList().find(0);
  // The pulls are 2 * (1 - 0) and 2 * (4 - 0). With draws from 0 to 1 the sum stays within 10, so
  // cap does not alter it.
  const Weights expected = {0.73 * (2.0 * r[0] + 8.0 * r[3]), 0.73 * (2.0 * r[1] + 8.0 * r[4])};
  EXPECT_EQ(calcVelocities(particle, Weights(2, 4.0), r), expected);
  // A longer global best changes nothing; a shorter one shortens the result.
  EXPECT_EQ(calcVelocities(particle, Weights(4, 4.0), r), expected);
  // The second draw is still r[3] although one component is made: the offset follows the
  // velocities, not the length of the result.
  EXPECT_EQ(calcVelocities(particle, Weights(1, 4.0), r), Weights{expected[0]});
}

TEST(velocity, anyEmptyInputGivesAnEmptyResult) {
  const Weights two = {1.0, 2.0};
  const UniformStream stream = constantStream(0.5);
  // The shortest vector sets the length, and these four lines empty pbest, the velocities, present
  // and the global best in turn.
  EXPECT_TRUE(calcVelocities(Particle{{}, 0.0, two, two, 0.0}, two, stream).empty());
  EXPECT_TRUE(calcVelocities(Particle{two, 0.0, {}, two, 0.0}, two, stream).empty());
  EXPECT_TRUE(calcVelocities(Particle{two, 0.0, two, {}, 0.0}, two, stream).empty());
  EXPECT_TRUE(calcVelocities(Particle{two, 0.0, two, two, 0.0}, {}, stream).empty());
}

TEST(velocity, everyComponentOfAWholeParticleTakesItsOwnValuesAndDraws) {
  const std::vector<Particle> swarm = makeParticles(2);
  Particle particle = swarm[0];
  // A new particle has an empty pbest, which would make the result empty, so other values of full
  // length are put there.
  particle.pbest = swarm[1].velocities;
  const Weights& globalBest = swarm[1].present;
  // The two particles come from streams 0 and 1, so these draws are separate from the values they
  // act on.
  const UniformStream& r = *rList().find(3);
  Weights expected;
  for (std::size_t i = 0; i < weightCount; ++i) {
    const Real x = particle.present[i];
    // The comparison is exact, so this expression must keep the same order of products and sums as
    // calcVelocities.
    expected.push_back(0.73 * cap(particle.velocities[i] + 2.0 * r[i] * (particle.pbest[i] - x) +
                                  2.0 * r[weightCount + i] * (globalBest[i] - x)));
  }
  EXPECT_EQ(calcVelocities(particle, globalBest, r), expected);
}

}  // namespace
}  // namespace classifier
