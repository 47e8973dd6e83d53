#include "swarm/swarm_init.h"

#include <span>
#include <string>

#include "base/failure.h"

namespace classifier {
namespace {

// The wording is fixed. It gives the lines of makeParticles_ and calls it makeParticles', a name
// that C++ cannot spell.
Failure uncoveredArguments(int firstLine, int lastLine) {
  return Failure(std::string(__FILE__) + ":" + std::to_string(firstLine) + "-" +
                 std::to_string(lastLine) + ": no case of makeParticles' covers its arguments");
}

std::vector<Real> scaleToRanges(std::span<const Real> draws) {
  std::vector<Real> scaled(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    scaled[i] = scaleToRange(draws[i], ranges[i]);
  }
  return scaled;
}

Particle makeParticle(const UniformStream& stream) {
  const std::span<const Real> draws = stream.first(2 * ranges.size());
  return Particle{.pbest = {},
                  .pbestFitness = maxNum,
                  .velocities = scaleToRanges(draws.first(ranges.size())),
                  .present = scaleToRanges(draws.last(ranges.size())),
                  .fitness = maxNum};
}

}  // namespace

Real scaleToRange(Real u, Range range) {
  const Real width = range.hi - range.lo;
  const Real offset = u * width;
  return range.lo + offset;
}

std::vector<Particle> makeParticles_(Integer count, const StreamList& streams) {
  constexpr int firstLine = __LINE__;
  // No reserve: a count far beyond a finite list must fail, not exhaust memory.
  std::vector<Particle> particles;
  while (std::ssize(particles) < count) {
    const UniformStream* stream = streams.find(particles.size());
    if (stream == nullptr) break;
    particles.push_back(makeParticle(*stream));
  }
  if (std::ssize(particles) == count) return particles;
  throw uncoveredArguments(firstLine, __LINE__);
}

std::vector<Particle> makeParticles(Integer count) { return makeParticles_(count, rList()); }

}  // namespace classifier
