// The uniform draws of several streams at once, and the streams of one run of
// the swarm, each generator and each draw produced once.
//
// The generator steps need only 32-bit integers (Schrage's method keeps every
// product below 2^31), so eight streams step side by side; the 93-bit value of
// three outputs is kept modulo 2^64, which holds the 53 bits a draw uses.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/types.h"
#include "random/generator.h"
#include "swarm/simd_lanes.h"

namespace classifier {

inline constexpr std::size_t batchStreams = integerLanes;

// Draws of up to batchStreams consecutive streams, draw-major: draw d of
// stream firstStream + s is draws[d * batchStreams + s].
struct DrawBatch {
  std::size_t firstStream;
  std::size_t streamCount;
  std::vector<Real> draws;
};

// Draws 0 .. drawCount - 1 of uniformStream(generators[s], range.lo, range.hi)
// for each s; at most batchStreams generators.
DrawBatch drawBatch(std::span<const Generator> generators, std::size_t firstStream, Range range,
                    std::size_t drawCount, InstructionSet instructionSet = bestInstructionSet());

// The draws of one stream in a batch.
struct StreamDraws {
  const Real* first;
  Real operator[](std::size_t draw) const { return first[draw * batchStreams]; }
};

StreamDraws streamDraws(const DrawBatch& batch, std::size_t stream);

// The streams over [0, 1] of the chain gl(first) that one run reads: streams
// below keptStreams are drawn at once and kept; later ones, up to endStream, a
// batch at a time as they are asked for, in increasing order.
struct StreamSupply {
  Generator nextGenerator;  // the generator of stream nextStream
  std::size_t nextStream;   // the first stream whose generator is not yet made
  std::size_t endStream;
  std::size_t drawCount;
  std::size_t keptStreams;
  std::vector<DrawBatch> kept;
  DrawBatch latest;
  InstructionSet instructionSet;
};

StreamSupply makeStreamSupply(Generator first, std::size_t keptStreams, std::size_t endStream,
                              std::size_t drawCount,
                              InstructionSet instructionSet = bestInstructionSet());

// A kept stream, or one below endStream and at least as late as every stream
// asked for before (else a Failure). Streams skipped over are never drawn.
StreamDraws supplyStream(StreamSupply& supply, std::size_t stream);

}  // namespace classifier
