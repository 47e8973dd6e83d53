#include "swarm/swarm_driver.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "model/prepared_cases.h"
#include "random/random_streams.h"
#include "swarm/generation.h"
#include "swarm/swarm_init.h"

namespace classifier {

Weights psoSolve(Integer count, Integer generations, std::span<const Case> cases) {
  const PreparedCases prepared(cases);
  std::vector<Particle> swarm = makeParticles_(count, rList());
  for (Integer generation = 1; generation <= generations; ++generation) {
    // rList is endless, so every stream exists.
    const UniformStream& stream =
        *rList().find(static_cast<std::size_t>(generation + streamOffset));
    swarm = updateParticles(std::move(swarm), prepared, stream);

    // The objective is a count, so a personal best of 0.0 is final, and it wins every tie with
    // the particles after it. They can never again be the global best, the only way in which one
    // particle affects another, so dropping them changes no result. Once particle 0 is perfect,
    // the result is fixed.
    const auto perfect = std::find_if(swarm.begin(), swarm.end(), [](const Particle& particle) {
      return particle.pbestFitness == 0.0;
    });
    if (perfect == swarm.begin()) break;
    if (perfect != swarm.end()) swarm.erase(perfect + 1, swarm.end());
  }
  return getBest(swarm);
}

}  // namespace classifier
