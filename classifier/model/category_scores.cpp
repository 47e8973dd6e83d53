/*
 * Scores a case against a weight vector, picks the category with the least score and compares it
 * with the labelled one. calcResult chains these steps for one case, calcResults repeats them over
 * a list, and calcHits counts the agreeing pairs. No state is kept between calls.
 */
#include "model/category_scores.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "base/failure.h"

namespace classifier {

std::vector<Real> categoryScores(std::span<const Real> inputs, std::span<const Real> weights) {
  const std::size_t inputsPerCopy = inputs.size();
  // With 10 inputs and 112 weights this is min(70, 112) = 70, giving 5 scores, the last from 6
  // products. Without inputs it is 0, so the loop never reaches the modulo by zero.
  const std::size_t productCount =
      std::min(inputsPerCopy * static_cast<std::size_t>(categoryCount), weights.size());
  const auto pieceLength = static_cast<std::size_t>(inputCount);

  std::vector<Real> scores;
  scores.reserve((productCount + pieceLength - 1) / pieceLength);
  for (std::size_t start = 0; start < productCount; start += pieceLength) {
    const std::size_t end = std::min(start + pieceLength, productCount);
    // Left to right from +0.0: the grouping decides the rounding.
    Real sum = 0.0;
    for (std::size_t j = start; j < end; ++j) {
      sum = sum + inputs[j % inputsPerCopy] * weights[j];
    }
    scores.push_back(sum);
  }
  return scores;
}

Integer predictedCategory(std::span<const Real> scores) {
  if (scores.empty()) {
    throw Failure("expected value absent: there are no category scores");
  }
  // `!(least <= s)` also takes s when either side is NaN, so a NaN is always
  // replaced by the score after it.
  Real least = scores.front();
  // For 3, NaN, 5 the running least goes 3, NaN, 5, so the answer is category 3 although the first
  // score is smaller.
  for (Real score : scores.subspan(1)) {
    if (!(least <= score)) {
      least = score;
    }
  }
  const auto found = std::find(scores.begin(), scores.end(), least);
  // Reached only when the last score is NaN, which equals nothing, itself included.
  if (found == scores.end()) {
    throw Failure("expected value absent: no category score equals the least score");
  }
  return static_cast<Integer>(found - scores.begin()) + 1;
}

Integer truncateCategory(Real category) {
  constexpr Real twoTo63 = 9223372036854775808.0;
  const Real whole = std::trunc(category);
  // NaN fails both comparisons and lands here too; casting such values would be undefined. The
  // upper bound is exclusive because 2^63 itself does not fit.
  if (!(whole >= -twoTo63 && whole < twoTo63)) {
    return std::numeric_limits<Integer>::min();
  }
  return static_cast<Integer>(whole);
}

ResultPair calcResult(std::span<const Real> weights, const Case& labelled) {
  if (labelled.category.empty()) {
    throw Failure(
        "calcResult: received a case that none of its rules covers (empty category list)");
  }
  const Integer predicted = predictedCategory(categoryScores(labelled.inputs, weights));
  return ResultPair{predicted, truncateCategory(labelled.category.front())};
}

std::vector<ResultPair> calcResults(std::span<const Real> weights, std::span<const Case> cases) {
  std::vector<ResultPair> pairs;
  pairs.reserve(cases.size());
  for (const Case& labelled : cases) {
    // A failing case throws out of the loop, and the pairs gathered so far are lost.
    pairs.push_back(calcResult(weights, labelled));
  }
  return pairs;
}

HitPair calcHits(std::span<const ResultPair> pairs) {
  HitPair counts{0, 0};
  for (const ResultPair& pair : pairs) {
    counts.total += 1;
    if (pair.predicted == pair.actual) {
      counts.hits += 1;
    }
  }
  return counts;
}

}  // namespace classifier
