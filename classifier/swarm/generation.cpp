/*
 * Advances a swarm of Particle records by one generation, one particle at a time. updateParticles
 * scores every particle, takes a single global best from the results, and then moves every
 * particle toward it with the same stream.
 */
#include "swarm/generation.h"

#include <cstddef>
#include <utility>

#include "base/failure.h"
#include "base/wide_vectors.h"
#include "model/objective.h"
#include "swarm/velocity.h"

namespace classifier {

Ordering comparePs(const Particle& a, const Particle& b) {
  if (a.pbestFitness < b.pbestFitness) {
    return Ordering::less;
  }
  if (a.pbestFitness == b.pbestFitness) {
    return Ordering::equal;
  }
  return Ordering::greater;
}

Particle evaluateParticle(Particle particle, const PreparedCases& cases) {
  particle.fitness = fitnessFunction(particle.present, cases);
  // A NaN on either side compares false and leaves pbest as it was.
  if (particle.fitness < particle.pbestFitness) {
    particle.pbest = particle.present;
    particle.pbestFitness = particle.fitness;
  }
  return particle;
}

Weights getBest(std::span<const Particle> swarm) {
  if (swarm.empty()) {
    throw Failure("getBest: empty list");
  }
  // A pointer avoids copying whole particles during the scan; only the winner's pbest is copied.
  // On a tie the earlier particle stays.
  const Particle* best = &swarm.front();
  for (const Particle& particle : swarm.subspan(1)) {
    if (comparePs(*best, particle) == Ordering::greater) {
      best = &particle;
    }
  }
  return best->pbest;
}

Particle moveParticle(Particle particle, std::span<const Real> globalBest,
                      const UniformStream& stream) {
  // Comes before the position changes, because the new velocities are computed from the particle
  // as it stands.
  particle.velocities = calcVelocities(particle, globalBest, stream);
  // There are never more new velocities than weights, but there may be fewer.
  particle.present.resize(particle.velocities.size());
  withWideVectors([&](auto) {
    for (std::size_t i = 0; i < particle.present.size(); ++i) {
      particle.present[i] = particle.present[i] + particle.velocities[i];
    }
  });
  return particle;
}

std::vector<Particle> updateParticles(std::vector<Particle> swarm, const PreparedCases& cases,
                                      const UniformStream& stream) {
  if (swarm.empty()) {
    // Returned early because getBest fails on an empty swarm.
    return swarm;
  }
  for (Particle& particle : swarm) {
    particle = evaluateParticle(std::move(particle), cases);
  }
  // Needs all particles scored, hence the two separate loops. It is a copy, so it stays valid
  // while the particles are moved out and replaced.
  const Weights globalBest = getBest(swarm);
  for (Particle& particle : swarm) {
    particle = moveParticle(std::move(particle), globalBest, stream);
  }
  return swarm;
}

}  // namespace classifier
