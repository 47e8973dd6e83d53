// One generation of the swarm and the choice of its global best. Particles are taken by value and
// returned, so that a caller who moves them in pays for no copy.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"
#include "model/prepared_cases.h"
#include "random/generator.h"
#include "swarm/particle.h"

namespace classifier {

enum class Ordering { less, equal, greater };

// By pbestFitness alone; greater whenever either value is NaN.
Ordering comparePs(const Particle& a, const Particle& b);

// Scores `present`; takes it as pbest only when strictly better.
Particle evaluateParticle(Particle particle, const PreparedCases& cases);

// pbest of the running best of one scan, which a particle replaces when
// comparePs(running best, particle) is greater. Fails on an empty swarm.
Weights getBest(std::span<const Particle> swarm);

// New velocities from calcVelocities, then present + velocities.
Particle moveParticle(Particle particle, std::span<const Real> globalBest,
                      const UniformStream& stream);

// Score all, take the global best once, move all.
std::vector<Particle> updateParticles(std::vector<Particle> swarm, const PreparedCases& cases,
                                      const UniformStream& stream);

}  // namespace classifier
