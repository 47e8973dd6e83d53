/*
 * Checks how one seed grows into the list of streams that rList hands out. gl chains generators by
 * taking the first half of each split, and stream k draws from generator k of that chain between 0
 * and 1. The tests rebuild single streams from seedGenerator, splitGenerator and uniformStream and
 * compare them with the list. They share the one list that rList returns, so results must not
 * depend on what an earlier test has already read from it.
 */
#include "random/random_streams.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <vector>

namespace classifier {
namespace {

constexpr std::size_t drawsPerStream = 224;

// A list has to be made on purpose; an empty one comes from StreamList::finite({}).
static_assert(!std::is_default_constructible_v<StreamList>);

TEST(random_streams, chainOfFirstHalvesFromTheSeed) {
  // Each first half adds one to s1 and multiplies s2 by 40692 within its modulus: 40692 * 40692 =
  // 1655838864 follows 40692.
  const std::vector<Generator> expected = {
      {21312, 1}, {21313, 40692}, {21314, 1655838864}, {21315, 2103410263}};
  const GeneratorChain outOfOrder = gl(seedGenerator(randSeed));
  // Asking for generator 3 first must give the same chain as reading from 0 upwards.
  EXPECT_EQ(outOfOrder[3], expected[3]);
  const GeneratorChain inOrder = gl(seedGenerator(randSeed));
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(inOrder[k], expected[k]) << "generator " << k;
    EXPECT_EQ(outOfOrder[k], expected[k]) << "generator " << k;
  }
}

TEST(random_streams, rListDrawsExactly) {
  struct Case {
    std::size_t stream;
    std::size_t draw;
    Real value;
  };
  const std::vector<Case> cases = {
      {0, 0, 0.20350065261808703},   {0, 1, 0.5790148606881389}, {0, 2, 0.009461491808713585},
      {0, 223, 0.33100093579005163}, {1, 0, 0.5581518786958943}, {1, 1, 0.3350230542561837},
      {1, 2, 0.7152241386286378},
  };
  for (const Case& c : cases) {
    // find returns a pointer that is null past the end of a list, so it is checked before it is
    // followed.
    const UniformStream* stream = rList().find(c.stream);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ((*stream)[c.draw], c.value) << "stream " << c.stream << " draw " << c.draw;
  }
}

// Stream 0 is the seeded generator itself; stream k + 1 the first half of
// splitting generator k, never the second.
TEST(random_streams, streamsFollowTheFirstHalfOfEachSplit) {
  Generator generator = seedGenerator(randSeed);
  for (std::size_t k = 0; k < 4; ++k) {
    const UniformStream* stream = rList().find(k);
    ASSERT_NE(stream, nullptr);
    const UniformStream expected = uniformStream(generator, 0.0, 1.0);
    const auto [first, second] = splitGenerator(generator);
    const UniformStream fromSecond = uniformStream(second, 0.0, 1.0);
    const UniformStream* following = rList().find(k + 1);
    ASSERT_NE(following, nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ((*stream)[i], expected[i]) << "stream " << k << " draw " << i;
      // Taking the wrong half of a split would still give plausible draws, so the second half is
      // ruled out explicitly.
      EXPECT_NE((*following)[i], fromSecond[i]) << "stream " << k + 1 << " draw " << i;
    }
    generator = first;
  }
}

TEST(random_streams, rereadingGivesTheSameStream) {
  const StreamList& list = rList();
  // The same address means that repeated calls share one list and do not build a new one.
  EXPECT_EQ(&list, &rList());
  const UniformStream* stream = list.find(5);
  ASSERT_NE(stream, nullptr);
  std::vector<Real> firstRead;
  for (std::size_t i = 0; i < drawsPerStream; ++i) {
    firstRead.push_back((*stream)[i]);
  }
  // Making many more streams must neither move stream 5 nor change its draws.
  ASSERT_NE(list.find(1002), nullptr);
  // Callers may keep the pointer from find, so growth of the list must leave existing streams
  // where they are.
  EXPECT_EQ(list.find(5), stream);
  // Built from the chain without the list, so it shows that the kept draws are right and not
  // merely unchanged.
  const UniformStream fresh = uniformStream(gl(seedGenerator(randSeed))[5], 0.0, 1.0);
  for (std::size_t i = 0; i < drawsPerStream; ++i) {
    EXPECT_EQ((*list.find(5))[i], firstRead[i]) << "draw " << i;
    EXPECT_EQ(fresh[i], firstRead[i]) << "draw " << i;
  }
}

TEST(random_streams, everyDrawLiesInTheUnitRange) {
  for (std::size_t k = 0; k < 50; ++k) {
    const UniformStream& stream = *rList().find(k);
    for (std::size_t i = 0; i < drawsPerStream; ++i) {
      const Real draw = stream[i];
      // Both ends of the range are allowed. The assertion stops at the first bad draw, so a broken
      // generator does not report up to 50 * 224 = 11200 failures.
      ASSERT_TRUE(draw >= 0.0 && draw <= 1.0) << "stream " << k << " draw " << i << ": " << draw;
    }
  }
}

TEST(random_streams, finiteListEndsAfterItsStreams) {
  const UniformStream only = uniformStream(seedGenerator(42), -0.1, 0.1);
  const StreamList list = StreamList::finite({only});
  const UniformStream* first = list.find(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((*first)[0], only[0]);
  // The list holds one stream at index 0, so index 1 is already past the end. The list from rList,
  // in contrast, still finds stream 1002.
  EXPECT_EQ(list.find(1), nullptr);
  EXPECT_EQ(list.find(1000), nullptr);
  EXPECT_EQ(StreamList::finite({}).find(0), nullptr);
}

}  // namespace
}  // namespace classifier
