/*
 * Checks how random draws become particles. scaleToRange maps one draw into a Range,
 * makeParticles_ builds each particle from its own stream in a given StreamList, and makeParticles
 * takes the streams from rList(). expectedParticle rebuilds a particle straight from the draws,
 * and whole particles are compared with it. The other tests pin counts of zero, negative counts
 * and lists with too few streams.
 */
#include "swarm/swarm_init.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace classifier {
namespace {

using ::testing::MatchesRegex;
using testing_support::failureOf;

// The width is 20, so a draw u becomes -10 + 20u: 0.7 gives 4.0.
constexpr Range unitRange{-10.0, 10.0};
constexpr std::size_t vectorLength = weightCount;

TEST(swarm_init, scaleToRangeIsLowPlusDrawTimesWidth) {
  struct Row {
    Real u;
    Range range;
    Real expected;
  };
  const Row rows[] = {
      {0.0, unitRange, -10.0},
      {0.5, unitRange, 0.0},
      {1.0, unitRange, 10.0},
      {0.7, unitRange, 4.0},
      {0.25, {1.0, 3.0}, 1.5},
      // The width is formed first, so it overflows on a range this wide.
      {0.5, {-1e308, 1e308}, std::numeric_limits<Real>::infinity()},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(scaleToRange(row.u, row.range), row.expected) << row.u;
  }
  // The infinite width times a draw of 0.0 is NaN, and adding the low end keeps it NaN; a draw of
  // 0.5 gives infinity instead.
  EXPECT_TRUE(std::isnan(scaleToRange(0.0, {-1e308, 1e308})));
}

TEST(swarm_init, everyRangeIsMinusTenToTen) {
  EXPECT_EQ(ranges.size(), vectorLength);
  for (const Range& range : ranges) {
    EXPECT_EQ(range.lo, -10.0);
    EXPECT_EQ(range.hi, 10.0);
  }
}

// Draws 0 to 111 give the velocities and draws 112 to 223 the position; nothing
// from draw 224 on is part of the particle.
Particle expectedParticle(const UniformStream& stream) {
  // Both scores start at 9.9e100 and pbest starts empty, so the first real score of a particle is
  // lower and fills pbest.
  Particle particle{{}, 9.9e100, {}, {}, 9.9e100};
  for (std::size_t i = 0; i < vectorLength; ++i) {
    // Both vectors grow in one pass but read draws 112 apart: component 0 uses draws 0 and 112,
    // component 111 uses draws 111 and 223.
    particle.velocities.push_back(scaleToRange(stream[i], ranges[i]));
    particle.present.push_back(scaleToRange(stream[vectorLength + i], ranges[i]));
  }
  return particle;
}

TEST(swarm_init, zeroParticlesLooksAtNoStream) {
  // The list has no stream at all, so a count of zero must succeed without one; the same list
  // fails for a count of 1.
  EXPECT_TRUE(makeParticles_(0, StreamList::finite({})).empty());
  EXPECT_TRUE(makeParticles(0).empty());
}

TEST(swarm_init, particleKComesFromStreamK) {
  const std::vector<Particle> swarm = makeParticles(40);
  ASSERT_EQ(swarm.size(), 40u);
  for (std::size_t k = 0; k < swarm.size(); ++k) {
    const Particle& particle = swarm[k];
    // Looking up the stream by index shows that a particle does not depend on how many others are
    // made.
    EXPECT_EQ(particle, expectedParticle(*rList().find(k))) << "particle " << k;
    EXPECT_TRUE(particle.pbest.empty());
    EXPECT_EQ(particle.pbestFitness, 9.9e100);
    EXPECT_EQ(particle.fitness, 9.9e100);
    ASSERT_EQ(particle.velocities.size(), vectorLength);
    ASSERT_EQ(particle.present.size(), vectorLength);
    for (std::size_t i = 0; i < vectorLength; ++i) {
      // Both ends belong to the range, since draws of 0.0 and 1.0 land exactly on them.
      EXPECT_GE(particle.velocities[i], -10.0);
      EXPECT_LE(particle.velocities[i], 10.0);
      EXPECT_GE(particle.present[i], -10.0);
      EXPECT_LE(particle.present[i], 10.0);
    }
  }
  // The boundaries of the layout, spelled out.
  const UniformStream& first = *rList().find(0);
  EXPECT_EQ(swarm[0].velocities[111], scaleToRange(first[111], unitRange));
  EXPECT_EQ(swarm[0].present[0], scaleToRange(first[112], unitRange));
  EXPECT_EQ(swarm[0].present[111], scaleToRange(first[223], unitRange));
  // Rules out one stream being used for the whole swarm.
  EXPECT_NE(swarm[0], swarm[1]);
}

TEST(swarm_init, readsTheGivenStreamsInOrder) {
  const UniformStream a = uniformStream(Generator{12345, 678}, 0.0, 1.0);
  const UniformStream b = uniformStream(Generator{99, 424242}, 0.0, 1.0);
  // Draws that are all 0.5, 1.0 and 0.0 pin each weight to 0, 10 and -10.
  const UniformStream middle = uniformStream(Generator{1, 1}, 0.5, 0.5);
  const UniformStream top = uniformStream(Generator{1, 1}, 1.0, 1.0);
  const UniformStream bottom = uniformStream(Generator{1, 1}, 0.0, 0.0);
  // Placing b before a shows that the list's order is kept, and giving a twice shows that equal
  // streams make equal particles, so the index itself adds nothing.
  const std::vector<Particle> swarm =
      makeParticles_(6, StreamList::finite({b, a, a, middle, top, bottom}));
  ASSERT_EQ(swarm.size(), 6u);
  EXPECT_EQ(swarm[0], expectedParticle(b));
  EXPECT_EQ(swarm[1], expectedParticle(a));
  EXPECT_EQ(swarm[1], swarm[2]);
  const Weights zeros(vectorLength, 0.0);
  const Weights tens(vectorLength, 10.0);
  const Weights minusTens(vectorLength, -10.0);
  EXPECT_EQ(swarm[3].velocities, zeros);
  EXPECT_EQ(swarm[3].present, zeros);
  EXPECT_EQ(swarm[4].present, tens);
  EXPECT_EQ(swarm[5].velocities, minusTens);
  // Fewer particles than streams use the first ones only.
  EXPECT_EQ(makeParticles_(1, StreamList::finite({a, b})),
            std::vector<Particle>{expectedParticle(a)});
}

TEST(swarm_init, tooFewStreamsOrANegativeCountFail) {
  const UniformStream a = uniformStream(Generator{12345, 678}, 0.0, 1.0);
  const StreamList two = StreamList::finite({a, a});
  // The text is kept with its place, so the comparisons below require the other failing calls to
  // report the same message from the same lines.
  const std::string tooFew = failureOf([&] { makeParticles_(3, two); });
  // The line numbers are matched only as digits, so edits that shift the function do not break the
  // test.
  EXPECT_THAT(tooFew, MatchesRegex("classifier/swarm/swarm_init\\.cpp:[0-9]+-[0-9]+: "
                                   "no case of makeParticles' covers its arguments"));
  EXPECT_EQ(failureOf([] { makeParticles_(1, StreamList::finite({})); }), tooFew);
  EXPECT_EQ(failureOf([&] { makeParticles_(-1, two); }), tooFew);
  EXPECT_EQ(failureOf([] { makeParticles(-1); }), tooFew);
  // Exactly as many streams as particles is enough, which puts the limit between 2 and 3 for this
  // list.
  EXPECT_EQ(failureOf([&] { makeParticles_(2, two); }), "no failure");

  // The place is the function's own first and last lines.
  const std::size_t colon = tooFew.find(':');
  // Searching from the colon skips any dash in the path before it.
  const std::size_t dash = tooFew.find('-', colon);
  // The parsing below needs both separators, so the test stops here if the dash is absent.
  ASSERT_NE(dash, std::string::npos);
  const int firstLine = std::stoi(tooFew.substr(colon + 1, dash - colon - 1));
  const int lastLine = std::stoi(tooFew.substr(dash + 1));
  EXPECT_GT(firstLine, 1);
  EXPECT_LT(firstLine, lastLine);
}

}  // namespace
}  // namespace classifier
