/*
 * Builds the text of particles by appending, with only the current position shown and the caller's
 * rest placed last, so that outputs can be chained.
 */
#include "swarm/particle.h"

#include "text/text_form.h"

namespace classifier {

std::string showParticle(const Particle& particle, std::string_view rest) {
  std::string text = "\nP -> ";
  text += showReals(particle.present);
  text += "\n";
  text += rest;
  return text;
}

std::string showParticles(std::span<const Particle> particles, std::string_view rest) {
  std::string text = "[";
  for (std::size_t k = 0; k < particles.size(); ++k) {
    if (k != 0) {
      text += ",";
    }
    text += showParticle(particles[k]);
  }
  text += "]";
  text += rest;
  return text;
}

}  // namespace classifier
