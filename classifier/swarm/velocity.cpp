#include "swarm/velocity.h"

namespace classifier {

Real cap(Real x) {
  if (x < 0.0) {
    return x <= -vMax ? -vMax : x;
  }
  // Here x is non-negative, -0.0 or NaN; NaN fails the comparison and gives vMax.
  return x <= vMax ? x : vMax;
}

Real velocityComponent(Real velocity, Real position, Real personalBest, Real globalBest, Real r1,
                       Real r2) {
  const Real towardPersonal = personalBest - position;
  const Real towardGlobal = globalBest - position;
  const Real personalTerm = (c1 * r1) * towardPersonal;
  const Real globalTerm = (c2 * r2) * towardGlobal;
  const Real sum = (velocity + personalTerm) + globalTerm;
  return velocityFactor * cap(sum);
}

std::vector<Real> calcVelocities(const Particle& particle, std::span<const Real> globalBest,
                                 const UniformStream& stream) {
  return calcVelocitiesWith(particle, globalBest,
                            [&stream](std::size_t index) { return stream[index]; });
}

}  // namespace classifier
