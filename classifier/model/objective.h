// The training objective that the swarm minimises.
#pragma once

#include <cstddef>
#include <span>

#include "base/types.h"

namespace classifier {

// The number of categories whose score is strictly below the score of the
// case's true category k (the last score when k exceeds their number).
// Fails on an empty category list, on k <= 0, and when there are no scores.
Real outrankCount(std::span<const Real> weights, const Case& labelled);

// Where the reference score of a true category k >= 1 lies among scoreCount
// scores: category k's, or the last one when k exceeds them.
std::size_t referenceScoreIndex(Integer trueCategory, std::size_t scoreCount);

// How many scores other than the reference lie strictly below it, as a sum of
// 1.0s from +0.0; a comparison with NaN on either side never counts.
Real countBelowReference(std::span<const Real> scores, std::size_t reference);

// outrankCount summed over the cases in order, from +0.0.
Real fitnessFunction(std::span<const Real> weights, std::span<const Case> cases);

}  // namespace classifier
