#include "model/objective.h"

#include <vector>

#include "base/failure.h"
#include "model/category_scores.h"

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
  return countBelowReference(scores, referenceScoreIndex(trueCategory, scores.size()));
}

std::size_t referenceScoreIndex(Integer trueCategory, std::size_t scoreCount) {
  const auto category = static_cast<std::size_t>(trueCategory);
  return category < scoreCount ? category - 1 : scoreCount - 1;
}

Real countBelowReference(std::span<const Real> scores, std::size_t reference) {
  Real count = 0.0;
  for (std::size_t k = 0; k < scores.size(); ++k) {
    if (k != reference && scores[k] < scores[reference]) {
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
