/*
 * Pins the random number generator to exact values. It is a pure value of two words, s1 and s2:
 * stepping, splitting and drawing return new generators and leave the old one as it was, so the
 * tests pass each result on by hand. The tests go from seeding over single steps and splits to
 * scaled draws, and then to UniformStream, which chains draws and is read by index. Real numbers
 * are compared for equality and not within a tolerance, because the plot and the report depend on
 * the very same digits.
 */
#include "random/generator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace classifier {
namespace {

constexpr Generator seeded{21312, 1};  // seedGenerator(21311)

// The expected pairs are remainder and quotient of the cleared seed by 2147483562, each plus one.
// For -5 the cleared seed is 2147483643, which leaves remainder 81 and quotient 1, hence {82, 2}.
TEST(generator, seedsClearTheSignBitAndOffsetByOne) {
  struct Case {
    std::int32_t seed;
    Generator expected;
  };
  const std::vector<Case> cases = {
      {21311, {21312, 1}},
      {42, {43, 1}},
      {43, {44, 1}},
      {0, {1, 1}},
      {-5, {82, 2}},  // 2147483643 after clearing the sign
      {std::numeric_limits<std::int32_t>::max(), {86, 2}},
      {std::numeric_limits<std::int32_t>::min(), {1, 1}},  // clears to 0, not |min|
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seedGenerator(c.seed), c.expected) << "seed " << c.seed;
  }
}

TEST(generator, nextStepsFromTheSeededGenerator) {
  const std::vector<std::int64_t> outputs = {852737676, 51445781, 1732235736, 1311692063,
                                             1440492881};
  // The first step multiplies the words: 21312 * 40014 = 852778368 and 1 * 40692 = 40692. Their
  // difference, 852737676, is the first output.
  const std::vector<Generator> states = {{852778368, 40692}, {1707284645, 1655838864}};
  Generator generator = seeded;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const GeneratorStep step = nextStep(generator);
    EXPECT_EQ(step.output, outputs[i]) << "step " << i;
    // States are listed for the first two steps only; the later outputs depend on the states
    // before them and so check those too.
    if (i < states.size()) {
      EXPECT_EQ(step.next, states[i]) << "step " << i;
    }
    generator = step.next;
  }
}

// States at the ends of their ranges, where the products wrap below zero or the
// difference wraps below one. Expected values come from direct modular products.
TEST(generator, nextStepAtTheEdgesOfTheState) {
  struct Case {
    Generator from;
    std::int64_t output;
    Generator next;
  };
  // In the first row the new words differ by 40014 - 40692 = -678, and adding 2147483562 gives the
  // output 2147482884. In the second the difference is 842, which needs no wrap.
  const std::vector<Case> cases = {
      {{1, 1}, 2147482884, {40014, 40692}},
      {{2147483562, 2147483398}, 842, {2147443549, 2147442707}},
      {{2147483562, 1}, 2147402857, {2147443549, 40692}},
      {{1, 2147483398}, 80869, {40014, 2147442707}},
      {{53668, 52774}, 2147475306, {2147471352, 2147479608}},
      {{53667, 52773}, 2147475984, {2147431338, 2147438916}},
      // Both components step to 1, so the difference is 0 and wraps to the top.
      {{2082061899, 1481316021}, 2147483562, {1, 1}},
  };
  for (const Case& c : cases) {
    const GeneratorStep step = nextStep(c.from);
    EXPECT_EQ(step.output, c.output) << c.from.s1 << ", " << c.from.s2;
    EXPECT_EQ(step.next, c.next) << c.from.s1 << ", " << c.from.s2;
  }
}

// The first half adds one to s1 and takes the stepped s2; the second takes the stepped s1 and
// subtracts one from s2. From {21312, 1} that gives {21313, 40692}, and s2 = 0 in the second half
// wraps to 2147483398.
TEST(generator, splitKeepsOneWordAndStepsTheOther) {
  struct Case {
    Generator from;
    Generator first;
    Generator second;
  };
  const std::vector<Case> cases = {
      {seeded, {21313, 40692}, {852778368, 2147483398}},  // s2 = 1 wraps to the top
      {{2147483562, 2147483398}, {1, 2147442707}, {2147443549, 2147483397}},  // s1 wraps to 1
  };
  for (const Case& c : cases) {
    const auto [first, second] = splitGenerator(c.from);
    EXPECT_EQ(first, c.first) << c.from.s1 << ", " << c.from.s2;
    EXPECT_EQ(second, c.second) << c.from.s1 << ", " << c.from.s2;
  }
}

TEST(generator, drawTakesThreeSteps) {
  for (const Generator from : {seeded, Generator{1, 1}, Generator{2147483562, 2147483398}}) {
    // Whoever draws must go on from the returned generator, which is three steps ahead and not
    // one.
    const Generator threeOn = nextStep(nextStep(nextStep(from).next).next).next;
    EXPECT_EQ(uniformDraw(from, -0.1, 0.1).next, threeOn) << from.s1 << ", " << from.s2;
  }
}

// The first draw of the seeded generator (coefficient 0.20350065261808703) over
// several ranges. The widest one overflows if hi - lo is formed before halving.
TEST(generator, drawScalesTheCoefficientOntoTheRange) {
  constexpr Real largest = std::numeric_limits<Real>::max();
  struct Case {
    Real lo;
    Real hi;
    Real expected;
  };
  // From -0.1 to 0.1 the coefficient 0.2035... lands at -0.1 + 0.2 * 0.2035... = -0.0593. The
  // reversed range gives the same value and not its mirror image.
  const std::vector<Case> cases = {
      {0.0, 1.0, 0.20350065261808703},   {-0.1, 0.1, -0.0592998694763826},
      {0.1, -0.1, -0.0592998694763826},  // reversed: swapped first
      {-10.0, 10.0, -5.929986947638259}, {-largest, largest, -1.0660296825592439e308},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uniformDraw(seeded, c.lo, c.hi).value, c.expected) << c.lo << " to " << c.hi;
  }
}

TEST(generator, jitterStreamsDrawExactly) {
  struct Case {
    std::int32_t seed;
    std::vector<Real> draws;
  };
  const std::vector<Case> cases = {
      {42, {-0.09786725412125533, 0.09655076738077714, 0.040858883748699754}},
      {43, {-0.07868048821619794, 0.06196074433286175}},
  };
  for (const Case& c : cases) {
    const UniformStream stream = uniformStream(seedGenerator(c.seed), -0.1, 0.1);
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
      // These are the draws that the plot file adds to the categories, so a change here also
      // changes the expected plot.
      EXPECT_EQ(stream[i], c.draws[i]) << "seed " << c.seed << " draw " << i;
    }
  }
}

TEST(generator, streamChainsEachDrawFromThePreviousOne) {
  const UniformStream stream = uniformStream(seeded, -0.1, 0.1);
  Generator generator = seeded;
  for (std::size_t i = 0; i < 5; ++i) {
    const UniformDraw draw = uniformDraw(generator, -0.1, 0.1);
    EXPECT_EQ(stream[i], draw.value) << "draw " << i;
    generator = draw.next;
  }
}

// Reading order and copying must not change what a draw is.
TEST(generator, streamReadsAreIndependentOfOrderAndCopy) {
  constexpr std::size_t count = 224;
  const UniformStream inOrder = uniformStream(seeded, 0.0, 1.0);
  std::vector<Real> expected;
  for (std::size_t i = 0; i < count; ++i) {
    expected.push_back(inOrder[i]);
  }

  // Index 200 is read before index 3, so a stream must reach a late draw without the earlier ones
  // having been asked for.
  const UniformStream outOfOrder = uniformStream(seeded, 0.0, 1.0);
  // One copy is taken before any draw is read and one after two reads, which covers both an
  // untouched stream and one already in use.
  const UniformStream copyBeforeReading = outOfOrder;
  EXPECT_EQ(outOfOrder[200], expected[200]);
  EXPECT_EQ(outOfOrder[3], expected[3]);
  const UniformStream copyAfterReading = outOfOrder;
  // The test comes before the decrement, so the unsigned index runs from 223 down to 0 and stops
  // without wrapping.
  for (std::size_t i = count; i-- > 0;) {
    EXPECT_EQ(copyBeforeReading[i], expected[i]) << "draw " << i;
    EXPECT_EQ(copyAfterReading[i], expected[i]) << "draw " << i;
    EXPECT_EQ(outOfOrder[i], expected[i]) << "draw " << i;
  }
}

}  // namespace
}  // namespace classifier
