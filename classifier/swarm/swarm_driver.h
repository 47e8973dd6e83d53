// The particle swarm search.
#pragma once

#include <span>

#include "base/types.h"

namespace classifier {

inline constexpr Integer particleCount = 40;
inline constexpr Integer generationCount = 1000;
inline constexpr Integer streamOffset = 2;

// makeParticles_(count, rList()), then generation g = 1 ..= generations
// reads stream g + streamOffset; the result is getBest of the last swarm.
// Runs on the fast path wherever that gives the same result.
Weights psoSolve(Integer count, Integer generations, std::span<const Case> cases);

// The same search step by step on the particle records: the definition the
// fast path is held to.
Weights psoSolveLiteral(Integer count, Integer generations, std::span<const Case> cases);

}  // namespace classifier
