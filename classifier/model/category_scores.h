// Category scores of a case, the predicted category, and hit counting.
#pragma once

#include <span>
#include <vector>

#include "base/types.h"

namespace classifier {

// Score k is the sum, from +0.0 and strictly left to right, of the products
// input (j mod n) * weight j for j in [16k, 16k + 16), the products stopping
// at the shorter of 7n and the weights. Shorter weight vectors give fewer
// scores; the last one may sum fewer than 16 products.
std::vector<Real> categoryScores(std::span<const Real> inputs, std::span<const Real> weights);

// The category (1-based) of the least score: one pass keeps the running least
// unless a later score is smaller or either is NaN, then the first score equal
// to it wins. Fails when there are no scores or the last score is NaN.
Integer predictedCategory(std::span<const Real> scores);

// A category value truncated toward zero; NaN and values outside the 64-bit
// range give the least 64-bit integer.
Integer truncateCategory(Real category);

// Fails on an empty category list, then as predictedCategory does.
ResultPair calcResult(std::span<const Real> weights, const Case& labelled);
std::vector<ResultPair> calcResults(std::span<const Real> weights, std::span<const Case> cases);
HitPair calcHits(std::span<const ResultPair> pairs);

}  // namespace classifier
