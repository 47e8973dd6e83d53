/*
 * Checks that random draws made in batches have the same bits as those of the literal
 * `uniformStream`. The first test covers single batches over edge-case generators and ranges. The
 * other two drive a `StreamSupply`, which keeps the first streams for rereading and makes later
 * ones batch by batch. Later streams have to be asked for in rising order, because a new batch
 * replaces the previous one.
 */
#include "swarm/fast_streams.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "random/random_streams.h"
#include "support/test_support.h"

namespace classifier {
namespace {

using testing_support::failureOf;

// Two draws for each of the 112 weights.
constexpr std::size_t drawsPerStream = 224;
// Generation 1000 reads stream 1002, and counting from stream 0 makes 1003 streams.
constexpr std::size_t runStreams = 1003;  // 40 particles, then generations 1 ..= 1000 on g + 2
constexpr Real largest = std::numeric_limits<Real>::max();

std::uint64_t bitsOf(Real value) { return std::bit_cast<std::uint64_t>(value); }

std::vector<InstructionSet> availableInstructionSets() {
  std::vector<InstructionSet> sets = {InstructionSet::portable};
  if (bestInstructionSet() == InstructionSet::avx2) {
    sets.push_back(InstructionSet::avx2);
  }
  return sets;
}

// `streamDraws` takes the stream's number in the whole run, not its place in the batch, so
// `firstStream` is added. A failed assertion leaves only this helper, and the calling test goes on
// with its next batch.
void expectStreamsEqual(const DrawBatch& batch, std::span<const Generator> generators, Range range,
                        std::size_t drawCount) {
  ASSERT_EQ(batch.streamCount, generators.size());
  for (std::size_t s = 0; s < generators.size(); ++s) {
    const UniformStream literal = uniformStream(generators[s], range.lo, range.hi);
    const StreamDraws fast = streamDraws(batch, batch.firstStream + s);
    for (std::size_t d = 0; d < drawCount; ++d) {
      ASSERT_EQ(bitsOf(fast[d]), bitsOf(literal[d]))
          << "generator (" << generators[s].s1 << "," << generators[s].s2 << ") range [" << range.lo
          << "," << range.hi << "] draw " << d;
    }
  }
}

// The ends of both components' ranges, where Schrage's correction and the
// output's wrap-around are taken, and whole batches as well as partial ones.
TEST(fast_streams, batchesDrawAsTheLiteralStreams) {
  const std::vector<Generator> generators = {
      {1, 1},         {2147483562, 2147483398}, {2147483562, 1},   {1, 2147483398},
      {53668, 52774}, {53667, 52773},           seedGenerator(42), seedGenerator(43),
      {1000000, 999}, {123456789, 987654321},
  };
  // Besides ordinary ranges there are a reversed one, an empty one, one whose width exceeds the
  // largest Real, one between the two zeros and one of subnormal numbers.
  const Range ranges[] = {{0.0, 1.0}, {-0.1, 0.1},         {-10.0, 10.0}, {1.0, -1.0},
                          {3.0, 3.0}, {-largest, largest}, {-0.0, 0.0},   {1e-310, 2e-310}};
  for (const InstructionSet set : availableInstructionSets()) {
    for (const Range& range : ranges) {
      for (std::size_t count = 1; count <= batchStreams; ++count) {
        // The start moves with the count, so generators land in different lanes. A count of 8
        // starts at index 2 and ends at index 9, the last of the ten generators, so a larger
        // `batchStreams` needs a longer list.
        const std::span<const Generator> some(generators.data() + (count % 3), count);
        expectStreamsEqual(drawBatch(some, 5, range, 300, set), some, range, 300);
      }
    }
  }
  EXPECT_EQ(failureOf([&] { drawBatch(std::span(generators).first(9), 0, ranges[0], 1); }),
            "drawBatch: more generators than lanes");
}

TEST(fast_streams, aRunsStreamsDrawAsRList) {
  for (const InstructionSet set : availableInstructionSets()) {
    StreamSupply supply =
        makeStreamSupply(seedGenerator(randSeed), 40, runStreams, drawsPerStream, set);
    // The particles read streams 0 ..= 39, then generation g reads stream g + 2:
    // streams 3 ..= 39 come from the kept ones.
    std::vector<std::size_t> order;
    for (std::size_t stream = 0; stream < 40; ++stream) {
      order.push_back(stream);
    }
    // Generation 1 reads stream 3 and generation 37 reads stream 39, the last kept one. Generation
    // 38 is the first to need a new batch.
    for (std::size_t stream = 3; stream < runStreams; ++stream) {
      order.push_back(stream);
    }
    for (const std::size_t stream : order) {
      const StreamDraws fast = supplyStream(supply, stream);
      const UniformStream& literal = *rList().find(stream);
      for (std::size_t d = 0; d < drawsPerStream; ++d) {
        ASSERT_EQ(bitsOf(fast[d]), bitsOf(literal[d])) << "stream " << stream << " draw " << d;
      }
    }
    EXPECT_EQ(supply.nextStream, runStreams);
  }
}

TEST(fast_streams, supplyKeepsSkipsAndStopsWhereTold) {
  // Keeps one stream, ends before stream 12 and makes four draws per stream.
  StreamSupply supply = makeStreamSupply(seedGenerator(randSeed), 1, 12, 4);
  EXPECT_EQ(supply.nextStream, 1u);
  // Streams 1 and 2 are passed over: their generators are made, their draws never.
  EXPECT_EQ(supplyStream(supply, 3)[2], (*rList().find(3))[2]);
  // The batch starts at the stream asked for, not at `nextStream`, and covers streams 3 to 10.
  EXPECT_EQ(supply.latest.firstStream, 3u);
  EXPECT_EQ(supply.latest.streamCount, batchStreams);
  EXPECT_EQ(supplyStream(supply, 0)[3], (*rList().find(0))[3]);
  // Stream 10 is the last of that batch, and reading the kept stream 0 in between has not
  // displaced it.
  EXPECT_EQ(supplyStream(supply, 10)[1], (*rList().find(10))[1]);
  EXPECT_EQ(supplyStream(supply, 10)[0], (*rList().find(10))[0]);
  // The last batch ends at endStream.
  EXPECT_EQ(supplyStream(supply, 11)[3], (*rList().find(11))[3]);
  EXPECT_EQ(supply.latest.streamCount, 1u);
  EXPECT_EQ(supply.nextStream, 12u);
  EXPECT_EQ(failureOf([&] { supplyStream(supply, 12); }),
            "supplyStream: stream 12 is not available");
  // Stream 5 was in the batch that stream 11 replaced, and it is not a kept one, so it cannot be
  // read again.
  EXPECT_EQ(failureOf([&] { supplyStream(supply, 5); }), "supplyStream: stream 5 is not available");
}

}  // namespace
}  // namespace classifier
