/*
 * Steps eight generators side by side in integer lanes, turns every three successive outputs into
 * one double, and hands the results out by stream number. fillBatch pads the generators to a full
 * set of lanes and picks the AVX2 or the portable build of one shared body; drawBatch feeds it
 * given generators, drawLatest the next ones of a supply's chain. A supply only runs forward: its
 * nextGenerator and nextStream advance together, its kept batches are filled when it is made, and
 * its single latest batch is overwritten as later streams are asked for.
 */
#include "swarm/fast_streams.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "base/failure.h"

namespace classifier {
namespace {

constexpr std::uint64_t lowHalfMask = 0xFFFFFFFFu;
constexpr Real twoToThe32 = 4294967296.0;
constexpr Real twoToThe52 = 4503599627370496.0;
constexpr Real twoToThe53 = 9007199254740992.0;
// Streams of a padded lane: any valid generator; its draws are dropped.
constexpr Generator paddingGenerator{1, 1};

using HalfIntegerLanes =
    std::int32_t __attribute__((vector_size(realLanes * sizeof(std::int32_t))));

[[gnu::always_inline]] inline void multiplyModulo(IntegerLanes& state,
                                                  const GeneratorComponent& constants) {
  // Schrage's split: state is high * quotient plus a rest below quotient, so neither product below
  // leaves 32 bits, and their difference is the wanted residue or that residue less one modulus.
  const IntegerLanes high = state / constants.quotient;
  const IntegerLanes product =
      constants.multiplier * (state - high * constants.quotient) - high * constants.remainder;
  // Adding only where the product is negative: a selection of two sums would
  // compute one that overflows.
  state = product + ((product < 0) & constants.modulus);
}

// One generator step of every lane; the digit is the output less one.
[[gnu::always_inline]] inline void stepDigits(IntegerLanes& first, IntegerLanes& second,
                                              IntegerLanes& digit) {
  multiplyModulo(first, firstComponent);
  multiplyModulo(second, secondComponent);
  const IntegerLanes difference = first - second;
  // A true comparison lane is all ones, so the mask adds outputBase only where the difference is
  // below 1. A difference of 1 gives digit 0, a difference of 0 gives outputBase - 1.
  digit = difference + ((difference < 1) & outputBase) - 1;
}

// A whole number below 2^32 in a 64-bit lane as a double, exactly: placed in
// the significand of 2^52, whose spacing there is 1.
[[gnu::always_inline]] inline void smallToReal(RealLanes& real, const WideLanes& whole) {
  // The OR acts as an addition because a whole below 2^32 touches only zero bits of 2^52's
  // significand: 5 becomes 2^52 + 5, and the subtraction leaves 5.0.
  const WideLanes placed = whole | std::bit_cast<std::uint64_t>(twoToThe52);
  std::memcpy(&real, &placed, sizeof real);
  real -= twoToThe52;
}

struct RangeHalves {
  Real low;
  Real width;
};

// uniformDraw's arithmetic from the three digits of four lanes.
[[gnu::always_inline]] inline void drawsOfDigits(const HalfIntegerLanes& first,
                                                 const HalfIntegerLanes& second,
                                                 const HalfIntegerLanes& third,
                                                 const RangeHalves& range, Real* out) {
  // The outputs are digits in base outputBase, the first the most significant, combined by
  // Horner's rule.
  constexpr auto base = static_cast<std::uint64_t>(outputBase);
  // Modulo 2^64, of which the low 53 bits are kept.
  const WideLanes value = (__builtin_convertvector(first, WideLanes) * base +
                           __builtin_convertvector(second, WideLanes)) *
                              base +
                          __builtin_convertvector(third, WideLanes);
  const WideLanes kept = value & drawBitsMask;
  RealLanes high;
  RealLanes low;
  // smallToReal takes values below 2^32 only, so the 53 bits go through it as an upper part of 21
  // bits and a lower part of 32.
  smallToReal(high, kept >> 32);
  smallToReal(low, kept & lowHalfMask);
  // Both parts exact, and so is their sum: kept < 2^53.
  const RealLanes coefficient = (high * twoToThe32 + low) / twoToThe53;
  const RealLanes offset = coefficient * range.width;
  const RealLanes halfDraw = range.low + offset;
  const RealLanes drawn = 2.0 * halfDraw;
  storeLanes(out, drawn);
}

// Always inlined, so that each of the two callers below compiles it for its own instruction set.
[[gnu::always_inline]] inline void drawBatchBody(const Generator* generators, RangeHalves range,
                                                 std::size_t drawCount, Real* draws) {
  IntegerLanes first;
  IntegerLanes second;
  for (std::size_t s = 0; s < batchStreams; ++s) {
    first[s] = static_cast<std::int32_t>(generators[s].s1);
    second[s] = static_cast<std::int32_t>(generators[s].s2);
  }
  for (std::size_t d = 0; d < drawCount; ++d) {
    // The states carry over from digit to digit and from draw to draw, so draw d of a lane uses
    // outputs 3d, 3d + 1 and 3d + 2 of its generator.
    IntegerLanes digits[3];
    for (IntegerLanes& digit : digits) {
      stepDigits(first, second, digit);
    }
    Real* out = draws + d * batchStreams;
    // A vector of doubles holds half as many lanes as one of integers: lanes 0 to 3 fill the first
    // half of the row at out, lanes 4 to 7 the second.
    drawsOfDigits(__builtin_shufflevector(digits[0], digits[0], 0, 1, 2, 3),
                  __builtin_shufflevector(digits[1], digits[1], 0, 1, 2, 3),
                  __builtin_shufflevector(digits[2], digits[2], 0, 1, 2, 3), range, out);
    drawsOfDigits(__builtin_shufflevector(digits[0], digits[0], 4, 5, 6, 7),
                  __builtin_shufflevector(digits[1], digits[1], 4, 5, 6, 7),
                  __builtin_shufflevector(digits[2], digits[2], 4, 5, 6, 7), range,
                  out + realLanes);
  }
}

// Holds AVX2 instructions, so it may be called only on a processor that has them; fillBatch relies
// on the instructionSet it is given.
[[gnu::target("avx2")]] void drawBatchAvx2(const Generator* generators, RangeHalves range,
                                           std::size_t drawCount, Real* draws) {
  drawBatchBody(generators, range, drawCount, draws);
}

void drawBatchPortable(const Generator* generators, RangeHalves range, std::size_t drawCount,
                       Real* draws) {
  drawBatchBody(generators, range, drawCount, draws);
}

// Draws into `batch`, reusing its memory.
void fillBatch(DrawBatch& batch, std::span<const Generator> generators, std::size_t firstStream,
               Range range, std::size_t drawCount, InstructionSet instructionSet) {
  // Must precede the copy into lanes, which has room for batchStreams generators.
  if (generators.size() > batchStreams) {
    throw Failure("drawBatch: more generators than lanes");
  }
  Generator lanes[batchStreams];
  std::fill(std::begin(lanes), std::end(lanes), paddingGenerator);
  std::copy(generators.begin(), generators.end(), lanes);
  if (range.lo > range.hi) {
    std::swap(range.lo, range.hi);
  }
  // As uniformDraw: halving first keeps hi - lo from overflowing.
  const Real halfLo = 0.5 * range.lo;
  const Real halfHi = 0.5 * range.hi;
  const RangeHalves halves{halfLo, halfHi - halfLo};
  batch.firstStream = firstStream;
  batch.streamCount = generators.size();
  // Full rows even for fewer streams, since the body writes all lanes: 3 streams of 10 draws take
  // 80 values, and streamCount tells which lanes count.
  batch.draws.resize(drawCount * batchStreams);
  if (instructionSet == InstructionSet::avx2) {
    drawBatchAvx2(lanes, halves, drawCount, batch.draws.data());
  } else {
    drawBatchPortable(lanes, halves, drawCount, batch.draws.data());
  }
}

// Produces the batch that starts at stream nextStream.
void drawLatest(StreamSupply& supply, DrawBatch& batch, std::size_t streamCount) {
  Generator generators[batchStreams];
  for (std::size_t s = 0; s < streamCount; ++s) {
    generators[s] = supply.nextGenerator;
    // The chain follows the first half of each split, so stream s has the generator reached after
    // s splits of the first one.
    supply.nextGenerator = splitGenerator(supply.nextGenerator).first;
  }
  // Reads nextStream as the number of the batch's first stream, so the count is added only
  // afterwards.
  fillBatch(batch, std::span(generators, streamCount), supply.nextStream, Range{0.0, 1.0},
            supply.drawCount, supply.instructionSet);
  supply.nextStream += streamCount;
}

}  // namespace

DrawBatch drawBatch(std::span<const Generator> generators, std::size_t firstStream, Range range,
                    std::size_t drawCount, InstructionSet instructionSet) {
  DrawBatch batch{firstStream, 0, {}};
  fillBatch(batch, generators, firstStream, range, drawCount, instructionSet);
  return batch;
}

StreamDraws streamDraws(const DrawBatch& batch, std::size_t stream) {
  // The view points into the batch's memory and lasts until that batch is refilled or destroyed.
  // The stream must be one of the batch: stream 10 of a batch starting at 8 is lane 2.
  return StreamDraws{batch.draws.data() + (stream - batch.firstStream)};
}

StreamSupply makeStreamSupply(Generator first, std::size_t keptStreams, std::size_t endStream,
                              std::size_t drawCount, InstructionSet instructionSet) {
  // The latest batch starts with no streams, so no request matches it before it is first drawn.
  StreamSupply supply{first,       0,  endStream,           drawCount,
                      keptStreams, {}, DrawBatch{0, 0, {}}, instructionSet};
  // Every kept batch but the last is full, as supplyStream's division by batchStreams requires: 20
  // kept streams make batches of 8, 8 and 4.
  while (supply.nextStream < keptStreams) {
    DrawBatch& batch = supply.kept.emplace_back();
    drawLatest(supply, batch, std::min(batchStreams, keptStreams - supply.nextStream));
  }
  return supply;
}

StreamDraws supplyStream(StreamSupply& supply, std::size_t stream) {
  if (stream < supply.keptStreams) {
    return streamDraws(supply.kept[stream / batchStreams], stream);
  }
  const DrawBatch& latest = supply.latest;
  if (stream >= latest.firstStream && stream < latest.firstStream + latest.streamCount) {
    return streamDraws(latest, stream);
  }
  // A stream before nextStream that neither test above found was overwritten or skipped, and the
  // chain cannot step back to it.
  if (stream < supply.nextStream || stream >= supply.endStream) {
    throw Failure("supplyStream: stream " + std::to_string(stream) + " is not available");
  }
  for (; supply.nextStream < stream; ++supply.nextStream) {
    supply.nextGenerator = splitGenerator(supply.nextGenerator).first;
  }
  // The batch starts exactly at the requested stream and is cut short at endStream. It reuses the
  // memory of the previous latest batch, so views into that one end here.
  drawLatest(supply, supply.latest, std::min(batchStreams, supply.endStream - stream));
  return streamDraws(supply.latest, stream);
}

}  // namespace classifier
