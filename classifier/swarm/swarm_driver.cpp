#include "swarm/swarm_driver.h"

#include <optional>
#include <utility>
#include <vector>

#include "random/random_streams.h"
#include "swarm/fast_swarm.h"
#include "swarm/generation.h"
#include "swarm/swarm_init.h"

namespace classifier {

Weights psoSolve(Integer count, Integer generations, std::span<const Case> cases) {
  if (std::optional<Weights> fast = psoSolveFast(count, generations, cases)) {
    return *std::move(fast);
  }
  return psoSolveLiteral(count, generations, cases);
}

Weights psoSolveLiteral(Integer count, Integer generations, std::span<const Case> cases) {
  std::vector<Particle> swarm = makeParticles_(count, rList());
  for (Integer generation = 1; generation <= generations; ++generation) {
    // rList is endless, so every stream exists.
    const UniformStream& stream =
        *rList().find(static_cast<std::size_t>(generation + streamOffset));
    swarm = updateParticles(swarm, cases, stream);
  }
  return getBest(swarm);
}

}  // namespace classifier
