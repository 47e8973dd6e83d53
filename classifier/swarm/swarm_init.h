// The starting swarm: particle k drawn from stream k.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "base/types.h"
#include "random/random_streams.h"
#include "swarm/particle.h"

namespace classifier {

inline constexpr Real maxNum = 9.9e100;

// The initialisation range of every weight, for its velocity and position.
inline constexpr std::array<Range, weightCount> ranges = [] {
  std::array<Range, weightCount> all{};
  all.fill(Range{-10.0, 10.0});
  return all;
}();

// lo + u * (hi - lo), each operation rounded on its own.
Real scaleToRange(Real u, Range range);

// `count` new particles, particle k from stream k. Fails when there are fewer
// streams than that, or the count is negative.
std::vector<Particle> makeParticles_(Integer count, const StreamList& streams);
// makeParticles_(count, rList()).
std::vector<Particle> makeParticles(Integer count);

}  // namespace classifier
