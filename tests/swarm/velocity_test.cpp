#include "swarm/velocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "random/random_streams.h"
#include "swarm/swarm_init.h"

namespace classifier {
namespace {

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
  for (const Row& row : rows) {
    EXPECT_EQ(cap(row.x), row.expected) << row.x;
  }
  EXPECT_TRUE(std::signbit(cap(-0.0)));
  EXPECT_EQ(cap(-0.0), 0.0);
  EXPECT_FALSE(std::signbit(cap(0.0)));
}

// calcVelocities over chosen draws; reading past them is a test failure.
std::vector<Real> velocitiesFrom(const Particle& particle, const std::vector<Real>& globalBest,
                                 const std::vector<Real>& draws) {
  return calcVelocitiesWith(particle, globalBest, [&draws](std::size_t index) {
    EXPECT_LT(index, draws.size()) << "draw " << index << " was read";
    return index < draws.size() ? draws[index] : nan;
  });
}

// One component: velocity v, position x, personal best pb.
Particle single(Real v, Real x, Real pb) { return Particle{{pb}, 0.0, {v}, {x}, 0.0}; }

TEST(velocity, handComputedComponents) {
  struct Row {
    const char* what;
    Real v, x, pb, g, r1, r2;
    Real expected;
  };
  const Row rows[] = {
      {"sum exactly 30", 30.0, 0.0, 0.0, 0.0, 0.5, 0.5, 21.9},
      {"sum exactly -30", -30.0, 0.0, 0.0, 0.0, 0.5, 0.5, -21.9},
      {"sum beyond 30", 1e300, 0.0, 0.0, 0.0, 0.5, 0.5, 21.9},
      {"NaN sum", nan, 0.0, 0.0, 0.0, 0.5, 0.5, 21.9},
      {"infinite terms cancel to NaN", 0.0, 0.0, 1e308, -1e308, 1.0, 1.0, 21.9},
      {"v + t1 is formed first", 1.0, 0.0, 1e16, -1e16, 0.5, 0.5, 0.0},
      {"wide differences stay finite", 0.0, 0.0, 1e308, -1e308, 0.25, 0.25, 0.0},
      {"plain", 1.0, 0.0, 1.0, 2.0, 0.5, 0.5, 2.92},
      {"r1 weighs pb", 0.0, 1.0, 2.0, 5.0, 1.0, 0.0, 1.46},
      {"r2 weighs g", 0.0, 1.0, 2.0, 5.0, 0.0, 0.5, 2.92},
      {"at the bests and at rest", 0.0, 3.0, 3.0, 3.0, 0.3, 0.9, 0.0},
  };
  for (const Row& row : rows) {
    const std::vector<Real> result =
        velocitiesFrom(single(row.v, row.x, row.pb), {row.g}, {row.r1, row.r2});
    ASSERT_EQ(result.size(), 1u) << row.what;
    EXPECT_EQ(result[0], row.expected) << row.what;
    EXPECT_EQ(velocityComponent(row.v, row.x, row.pb, row.g, row.r1, row.r2), row.expected)
        << row.what;
  }
}

TEST(velocity, secondDrawIsOffsetByTheNumberOfVelocities) {
  // Component i is 0.73 * (2 r1 + 8 r2) with r1 = draw i and r2 = draw 3 + i, even though
  // present and pbest have only two elements.
  const Particle particle{{1.0, 1.0}, 0.0, {0.0, 0.0, 0.0}, {0.0, 0.0}, 0.0};
  const std::vector<Real> draws = {0.5, 0.25, 0.75, 0.125, 0.5, 1.0};
  EXPECT_EQ(velocitiesFrom(particle, {4.0, 4.0}, draws),
            (std::vector<Real>{0.73 * 2.0, 0.73 * 4.5}));
  // A longer global best changes nothing; a shorter one shortens the result.
  EXPECT_EQ(velocitiesFrom(particle, {4.0, 4.0, 4.0, 4.0}, draws),
            (std::vector<Real>{0.73 * 2.0, 0.73 * 4.5}));
  EXPECT_EQ(velocitiesFrom(particle, {4.0}, draws), (std::vector<Real>{0.73 * 2.0}));
}

TEST(velocity, anEmptyResultReadsNoDraw) {
  const Particle noPbest{{}, 0.0, {1.0, 2.0}, {1.0, 2.0}, 0.0};
  const Particle full{{1.0, 2.0}, 0.0, {1.0, 2.0}, {1.0, 2.0}, 0.0};
  const Particle noVelocities{{1.0}, 0.0, {}, {1.0}, 0.0};
  EXPECT_TRUE(velocitiesFrom(noPbest, {1.0, 2.0}, {}).empty());
  EXPECT_TRUE(velocitiesFrom(full, {}, {}).empty());
  EXPECT_TRUE(velocitiesFrom(noVelocities, {1.0}, {}).empty());
}

TEST(velocity, streamDrawsIAndNPlusI) {
  const std::vector<Particle> swarm = makeParticles(2);
  Particle particle = swarm[0];
  particle.pbest = swarm[1].velocities;
  const Weights& globalBest = swarm[1].present;
  const UniformStream& stream = *rList().find(3);
  const std::size_t n = particle.velocities.size();
  const std::vector<Real> result = calcVelocities(particle, globalBest, stream);
  ASSERT_EQ(result.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(result[i],
              velocityComponent(particle.velocities[i], particle.present[i], particle.pbest[i],
                                globalBest[i], stream[i], stream[n + i]))
        << "component " << i;
  }
}

}  // namespace
}  // namespace classifier
