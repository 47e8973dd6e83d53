/*
 * Pulls a particle's velocity towards its personal best and the swarm's global best, then caps and
 * scales each component, which keeps it within 0.73 * 30 = 21.9 of zero.
 */
#include "swarm/velocity.h"

#include <algorithm>
#include <cstddef>

#include "base/wide_vectors.h"

namespace classifier {

Real cap(Real x) {
  // NaN fails both comparisons and so gives vMax.
  const Real atMostMax = x <= vMax ? x : vMax;
  return x < -vMax ? -vMax : atMostMax;
}

std::vector<Real> calcVelocities(const Particle& particle, std::span<const Real> globalBest,
                                 const UniformStream& stream) {
  const std::size_t n = particle.velocities.size();
  std::vector<Real> next(
      std::min({n, particle.present.size(), particle.pbest.size(), globalBest.size()}));
  if (next.empty()) return next;
  // The global draws start at n, not at next.size(), so a short pbest does not shift them: with
  // 112 velocities and 100 results, component 0 uses draws 0 and 112, and 212 are read.
  const std::span<const Real> draws = stream.first(n + next.size());
  withWideVectors([&](auto) {
    for (std::size_t i = 0; i < next.size(); ++i) {
      const Real x = particle.present[i];
      const Real towardPersonal = (c1 * draws[i]) * (particle.pbest[i] - x);
      const Real towardGlobal = (c2 * draws[n + i]) * (globalBest[i] - x);
      // The grouping decides the rounding.
      next[i] = velocityFactor * cap((particle.velocities[i] + towardPersonal) + towardGlobal);
    }
  });
  return next;
}

}  // namespace classifier
