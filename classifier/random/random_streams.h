// The seeded chain of generators and the streams of the swarm drawn from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "random/generator.h"

namespace classifier {

inline constexpr std::int32_t randSeed = 21311;

// gl(g): generator 0 is g, generator k + 1 the first half of splitting
// generator k. Endless; each generator is made once and kept.
class GeneratorChain {
 public:
  explicit GeneratorChain(Generator first);
  Generator operator[](std::size_t index) const;

 private:
  std::shared_ptr<std::vector<Generator>> made_;
};

GeneratorChain gl(Generator first);

// A sequence of streams read by position: either the endless streams over
// [0, 1] of a chain of generators, or a finite list.
class StreamList {
 public:
  static StreamList endless(GeneratorChain chain);
  static StreamList finite(std::vector<UniformStream> streams);

  // Stream `index`, or nullptr past the end of a finite list.
  const UniformStream* find(std::size_t index) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Stream k is uniformStream(gl(seedGenerator(randSeed))[k], 0.0, 1.0).
const StreamList& rList();

}  // namespace classifier
