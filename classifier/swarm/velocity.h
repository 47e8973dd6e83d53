// The velocity update of one particle.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "base/types.h"
#include "random/generator.h"
#include "swarm/particle.h"

namespace classifier {

inline constexpr Real vMax = 30.0;
inline constexpr Real c1 = 2.0;
inline constexpr Real c2 = c1;
inline constexpr Real velocityFactor = 0.73;

// Clamp to [-vMax, vMax]; NaN gives vMax, -0.0 stays -0.0.
Real cap(Real x);

// velocityFactor * cap((v + (c1 * r1) * (pb - x)) + (c2 * r2) * (g - x)), each operation
// rounded on its own, in that order.
Real velocityComponent(Real velocity, Real position, Real personalBest, Real globalBest, Real r1,
                       Real r2);

// calcVelocities with draw i read as drawAt(i), so that tests can choose the draws.
template <typename DrawAt>
std::vector<Real> calcVelocitiesWith(const Particle& particle, std::span<const Real> globalBest,
                                     DrawAt&& drawAt) {
  const std::size_t n = particle.velocities.size();
  const std::size_t length =
      std::min({n, particle.present.size(), particle.pbest.size(), globalBest.size()});
  std::vector<Real> next;
  next.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    next.push_back(velocityComponent(particle.velocities[i], particle.present[i], particle.pbest[i],
                                     globalBest[i], drawAt(i), drawAt(n + i)));
  }
  return next;
}

// Component i: velocityComponent with r1 = draw i and r2 = draw n + i, n the number of
// velocities. As long as the shortest of velocities, present, pbest and the global best.
std::vector<Real> calcVelocities(const Particle& particle, std::span<const Real> globalBest,
                                 const UniformStream& stream);

}  // namespace classifier
