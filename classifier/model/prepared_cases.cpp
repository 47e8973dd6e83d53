/*
 * Groups equal cases into rows with a multiplicity, and numbers the distinct non-zero inputs as
 * terms. Rows come out in sorted order, so each can reuse the leading terms of the one before;
 * reordering them would break sharedTerms.
 */
#include "model/prepared_cases.h"

#include <algorithm>
#include <map>
#include <utility>

#include "model/category_scores.h"

namespace classifier {
namespace {

bool isRegular(const Case& labelled) {
  if (labelled.inputs.size() != inputCount || labelled.category.empty()) return false;
  const Integer category = truncateCategory(labelled.category.front());
  return category >= 1 && category <= categoryCount;
}

}  // namespace

PreparedCases::PreparedCases(std::span<const Case> cases) : all_(cases) {
  // Sorted by their terms, so that rows which begin alike are neighbours.
  std::map<std::pair<std::vector<std::ptrdiff_t>, Integer>, Real> multiplicities;
  for (const Case& labelled : cases) {
    // Room for 16 new terms is demanded before any is added: at 112 terms a case still fits, at
    // 113 it goes to others_ even if all its terms are known.
    if (isRegular(labelled) && terms_.size() + inputCount <= maxTerms) {
      multiplicities[{addTerms(labelled.inputs), truncateCategory(labelled.category.front())}] +=
          1.0;
    } else {
      others_.push_back(labelled);
    }
  }
  std::span<const std::ptrdiff_t> previous;
  for (const auto& [key, multiplicity] : multiplicities) {
    const auto& [terms, category] = key;
    // After terms 0, 2, 5 a row of 0, 2, 7 shares 2 and lists only 7.
    const auto firstNew =
        std::mismatch(terms.begin(), terms.end(), previous.begin(), previous.end()).first;
    rows_.push_back(Row{.sharedTerms = static_cast<std::size_t>(firstNew - terms.begin()),
                        .furtherTerms = {firstNew, terms.end()},
                        .category = static_cast<std::size_t>(category - 1),
                        .multiplicity = multiplicity});
    // A view of the map's key, which stays put while the map is unchanged.
    previous = terms;
  }
}

// The indices of the non-zero inputs' terms, in input order; terms not yet known are added.
std::vector<std::ptrdiff_t> PreparedCases::addTerms(std::span<const Real> inputs) {
  std::vector<std::ptrdiff_t> indices;
  indices.reserve(inputs.size());
  for (std::size_t input = 0; input < inputs.size(); ++input) {
    const Term term{input, inputs[input]};
    if (term.value == 0.0) continue;
    const auto known = std::find(terms_.begin(), terms_.end(), term);
    // For an unknown term this is the old size, the very index push_back then gives it. The push
    // comes last because it may invalidate known.
    indices.push_back(known - terms_.begin());
    if (known == terms_.end()) terms_.push_back(term);
  }
  return indices;
}

}  // namespace classifier
