#include "swarm/swarm_init.h"

#include <source_location>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace classifier {
namespace {

// The last two components of a source path, e.g. "classifier/swarm_init.cpp",
// so that messages do not depend on where the tree was built.
std::string_view sourceName(std::string_view path) {
  const std::size_t lastSlash = path.rfind('/');
  if (lastSlash == std::string_view::npos || lastSlash == 0) {
    return path;
  }
  const std::size_t previousSlash = path.rfind('/', lastSlash - 1);
  return previousSlash == std::string_view::npos ? path : path.substr(previousSlash + 1);
}

std::string uncoveredCase(std::string_view function, const std::source_location& first,
                          const std::source_location& last) {
  return std::string(sourceName(first.file_name())) + ":" + std::to_string(first.line()) + "-" +
         std::to_string(last.line()) + ": no case of " + std::string(function) +
         " covers its arguments";
}

Particle makeParticle(const UniformStream& stream) {
  constexpr std::size_t length = ranges.size();
  Particle particle{{}, maxNum, {}, {}, maxNum};
  particle.velocities.reserve(length);
  particle.present.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    particle.velocities.push_back(scaleToRange(stream[i], ranges[i]));
  }
  for (std::size_t i = 0; i < length; ++i) {
    particle.present.push_back(scaleToRange(stream[length + i], ranges[i]));
  }
  return particle;
}

}  // namespace

Real scaleToRange(Real u, Range range) {
  const Real width = range.hi - range.lo;
  const Real offset = u * width;
  return range.lo + offset;
}

std::vector<Particle> makeParticles_(Integer count, const StreamList& streams) {
  const std::source_location first = std::source_location::current();
  // A negative count would never reach the empty case.
  if (count >= 0) {
    const auto wanted = static_cast<std::size_t>(count);
    // No reserve: a count far beyond a finite list must fail, not exhaust memory.
    std::vector<Particle> particles;
    for (std::size_t k = 0; k < wanted; ++k) {
      const UniformStream* stream = streams.find(k);
      if (stream == nullptr) {
        break;
      }
      particles.push_back(makeParticle(*stream));
    }
    if (particles.size() == wanted) {
      return particles;
    }
  }
  throw Failure(uncoveredCase("makeParticles'", first, std::source_location::current()));
}

std::vector<Particle> makeParticles(Integer count) { return makeParticles_(count, rList()); }

}  // namespace classifier
