// The particle swarm search.
#pragma once

#include <span>

#include "base/types.h"

namespace classifier {

inline constexpr Integer particleCount = 40;
inline constexpr Integer generationCount = 1000;
inline constexpr Integer streamOffset = 2;

// The best weights that `count` particles find in `generations` generations. The swarm starts as
// makeParticles_(count, rList()); generation g, counted from 1, reads stream g + streamOffset.
Weights psoSolve(Integer count, Integer generations, std::span<const Case> cases);

}  // namespace classifier
