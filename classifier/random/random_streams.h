// The seeded chain of generators and the streams of the swarm drawn from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "random/generator.h"

namespace classifier {

inline constexpr std::int32_t randSeed = 21311;

// gl(g): generator 0 is g, generator k + 1 the first half of splitting
// generator k. Endless; each generator is made once and kept.
class GeneratorChain {
 public:
  explicit GeneratorChain(Generator first) : next_(first) {}
  Generator operator[](std::size_t index) const;

 private:
  mutable std::vector<Generator> made_;
  mutable Generator next_;
};

GeneratorChain gl(Generator first);

// A sequence of streams read by position: either the endless streams over
// [0, 1] of a chain of generators, or a finite list.
class StreamList {
 public:
  static StreamList endless(GeneratorChain chain);
  static StreamList finite(const std::vector<UniformStream>& streams);

  // Stream `index`, or nullptr past the end of a finite list.
  const UniformStream* find(std::size_t index) const;

 private:
  StreamList(std::optional<GeneratorChain> chain, std::deque<UniformStream> streams);

  std::optional<GeneratorChain> chain_;  // none for a finite list
  // A deque, so that pointers handed out stay valid as more streams are made.
  mutable std::deque<UniformStream> streams_;
};

// Stream k is uniformStream(gl(seedGenerator(randSeed))[k], 0.0, 1.0).
const StreamList& rList();

}  // namespace classifier
