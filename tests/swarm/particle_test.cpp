/*
 * Pins the exact text, newlines included, that showParticle gives for one particle and
 * showParticles for a sequence, with and without a string to follow.
 */
#include "swarm/particle.h"

#include <gtest/gtest.h>

#include <vector>

namespace classifier {
namespace {

// Only `present` is shown; the other fields are deliberately unlike it.
Particle withPresent(Weights present) {
  return Particle{{7.0, 8.0}, 3.0, {9.0}, std::move(present), 4.0};
}

TEST(particle, showsOnlyThePresentPosition) {
  EXPECT_EQ(showParticle(withPresent({0.5, -1.0})), "\nP -> [0.5,-1.0]\n");
  EXPECT_EQ(showParticle(withPresent({})), "\nP -> []\n");
  // The extra text comes after the particle's own last newline and gets none itself.
  EXPECT_EQ(showParticle(withPresent({0.5}), "tail"), "\nP -> [0.5]\ntail");
}

TEST(particle, sequenceIsBracketedWithTheTextAfterTheClosingBracket) {
  const std::vector<Particle> two = {withPresent({0.5, -1.0}), withPresent({})};
  EXPECT_EQ(showParticles(two), "[\nP -> [0.5,-1.0]\n,\nP -> []\n]");
  EXPECT_EQ(showParticles(two, "!"), "[\nP -> [0.5,-1.0]\n,\nP -> []\n]!");
  // Without particles the brackets touch, because the line breaks belong to the particles and not
  // to the list.
  EXPECT_EQ(showParticles({}), "[]");
  EXPECT_EQ(showParticles({}, "x"), "[]x");
  const std::vector<Particle> one = {withPresent({2.0})};
  EXPECT_EQ(showParticles(one), "[\nP -> [2.0]\n]");
}

}  // namespace
}  // namespace classifier
