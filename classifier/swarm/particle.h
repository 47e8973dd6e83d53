// The record of one swarm member.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace classifier {

struct Particle {
  Weights pbest;                 // best position scored so far; empty before the first scoring
  Real pbestFitness;             // objective of pbest
  std::vector<Real> velocities;  // the latest move's steps
  Weights present;               // the current position
  Real fitness;                  // objective of the position scored last
  friend bool operator==(const Particle&, const Particle&) = default;
};

// "\nP -> " then the list of `present`, "\n", then `rest`.
std::string showParticle(const Particle& particle, std::string_view rest = {});
// "[" particles separated by "," "]", then `rest`.
std::string showParticles(std::span<const Particle> particles, std::string_view rest = {});

}  // namespace classifier
