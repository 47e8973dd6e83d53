#include "swarm/generation.h"

#include <algorithm>
#include <utility>

#include "base/failure.h"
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

Particle evaluateParticle(const Particle& particle, std::span<const Case> cases) {
  const Real score = fitnessFunction(particle.present, cases);
  // A NaN score compares false and leaves pbest as it was.
  if (score < particle.pbestFitness) {
    return Particle{particle.present, score, particle.velocities, particle.present, score};
  }
  return Particle{particle.pbest, particle.pbestFitness, particle.velocities, particle.present,
                  score};
}

Weights getBest(std::span<const Particle> swarm) {
  if (swarm.empty()) {
    throw Failure("getBest: empty list");
  }
  const Particle* best = &swarm.front();
  for (const Particle& particle : swarm.subspan(1)) {
    if (comparePs(*best, particle) == Ordering::greater) {
      best = &particle;
    }
  }
  return best->pbest;
}

Particle moveParticle(const Particle& particle, std::span<const Real> globalBest,
                      const UniformStream& stream) {
  std::vector<Real> velocities = calcVelocities(particle, globalBest, stream);
  const std::size_t length = std::min(particle.present.size(), velocities.size());
  Weights position;
  position.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    position.push_back(particle.present[i] + velocities[i]);
  }
  return Particle{particle.pbest, particle.pbestFitness, std::move(velocities), std::move(position),
                  particle.fitness};
}

std::vector<Particle> updateParticles(std::span<const Particle> swarm, std::span<const Case> cases,
                                      const UniformStream& stream) {
  std::vector<Particle> evaluated;
  evaluated.reserve(swarm.size());
  for (const Particle& particle : swarm) {
    evaluated.push_back(evaluateParticle(particle, cases));
  }
  if (evaluated.empty()) {
    return evaluated;
  }
  const Weights globalBest = getBest(evaluated);
  std::vector<Particle> moved;
  moved.reserve(evaluated.size());
  for (const Particle& particle : evaluated) {
    moved.push_back(moveParticle(particle, globalBest, stream));
  }
  return moved;
}

}  // namespace classifier
