#include "objective.h"

#include <vector>

#include "category_scores.h"
#include "failure.h"

namespace classifier {

Real outrankCount(std::span<const Real> weights, const Case& labelled) {
  if (labelled.category.empty()) {
    throw Failure("outrankCount: the first element of an empty list was requested");
  }
  const Integer trueCategory = truncateCategory(labelled.category.front());
  constexpr const char* noLeadingScores =
      "outrankCount: all but the last element of an empty list were requested";
  if (trueCategory <= 0) {
    throw Failure(noLeadingScores);
  }
  const std::vector<Real> scores = categoryScores(labelled.inputs, weights);
  if (scores.empty()) {
    throw Failure(noLeadingScores);
  }
  // The reference is the score of the true category, or the last score when
  // the category lies beyond them.
  const std::size_t reference =
      static_cast<std::size_t>(trueCategory) < scores.size() ? static_cast<std::size_t>(trueCategory) - 1
                                                             : scores.size() - 1;
  const Real referenceScore = scores[reference];
  Real count = 0.0;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    // NaN on either side compares false and so is never counted.
    if (k != reference && scores[k] < referenceScore) {
      count = count + 1.0;
    }
  }
  return count;
}

Real fitnessFunction(std::span<const Real> weights, std::span<const Case> cases) {
  Real total = 0.0;
  for (const Case& labelled : cases) {
    total = total + outrankCount(weights, labelled);
  }
  return total;
}

}  // namespace classifier
