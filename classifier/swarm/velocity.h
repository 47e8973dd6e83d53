// The velocity update of one particle.
#pragma once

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

// Component i is velocityFactor * cap((v + (c1 * r1) * (pbest - x)) + (c2 * r2) * (gbest - x)),
// with v the old velocity, x the position, r1 draw i and r2 draw n + i, n being the number of
// velocities. As long as the shortest of velocities, present, pbest and the global best.
std::vector<Real> calcVelocities(const Particle& particle, std::span<const Real> globalBest,
                                 const UniformStream& stream);

}  // namespace classifier
