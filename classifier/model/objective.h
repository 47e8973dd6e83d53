// The training objective that the swarm minimises.
#pragma once

#include <span>

#include "base/types.h"
#include "model/prepared_cases.h"

namespace classifier {

// The number of categories whose score is strictly below the score of the
// case's true category k (the last score when k exceeds their number).
// Fails on an empty category list, on k <= 0, and when there are no scores.
Real outrankCount(std::span<const Real> weights, const Case& labelled);

// outrankCount summed over the cases; the first case that fails is the failure.
Real fitnessFunction(std::span<const Real> weights, const PreparedCases& cases);

}  // namespace classifier
