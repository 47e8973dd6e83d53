// One generation of the swarm and the choice of its global best.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"
#include "random/generator.h"
#include "swarm/particle.h"

namespace classifier {

enum class Ordering { less, equal, greater };

// By pbestFitness alone; greater whenever either value is NaN.
Ordering comparePs(const Particle& a, const Particle& b);

// Scores `present`; takes it as pbest only when strictly better.
Particle evaluateParticle(const Particle& particle, std::span<const Case> cases);

// pbest of the running best of one scan, which a particle replaces when
// comparePs(running best, particle) is greater. Fails on an empty swarm.
Weights getBest(std::span<const Particle> swarm);

// New velocities from calcVelocities, then present + velocities.
Particle moveParticle(const Particle& particle, std::span<const Real> globalBest,
                      const UniformStream& stream);

// Score all, take the global best once, move all.
std::vector<Particle> updateParticles(std::span<const Particle> swarm, std::span<const Case> cases,
                                      const UniformStream& stream);

}  // namespace classifier
