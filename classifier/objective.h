// The training objective that the swarm minimises.
#pragma once

#include <span>

#include "types.h"

namespace classifier {

// The number of categories whose score is strictly below the score of the
// case's true category k (the last score when k exceeds their number).
// Fails on an empty category list, on k <= 0, and when there are no scores.
Real outrankCount(std::span<const Real> weights, const Case& labelled);

// outrankCount summed over the cases in order, from +0.0.
Real fitnessFunction(std::span<const Real> weights, std::span<const Case> cases);

}  // namespace classifier
