#include "model/objective.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/failure.h"
#include "base/wide_vectors.h"
#include "model/category_scores.h"

namespace classifier {
namespace {

Real sumOfOutrankCounts(std::span<const Real> weights, std::span<const Case> cases) {
  Real total = 0.0;
  for (const Case& labelled : cases) {
    total = total + outrankCount(weights, labelled);
  }
  return total;
}

template <typename Vector>
Real sumOfLanes(const Vector& vector) {
  Real sum = 0.0;
  for (std::size_t lane = 0; lane < laneCount<Vector>; ++lane) sum += vector[lane];
  return sum;
}

// A sum is finite only if every weight is. Finite weights whose sum overflows are turned down
// too, which costs them nothing but time.
template <typename Vector>
bool surelyFinite(std::span<const Real> weights) {
  Vector sums{};
  // Rolled up, the loop spends more instructions on counting than on adding.
#pragma GCC unroll 14
  for (std::size_t i = 0; i < weightCount; i += laneCount<Vector>) {
    Vector some;
    std::memcpy(&some, &weights[i], sizeof some);
    sums += some;
  }
  return std::isfinite(sumOfLanes(sums));
}

// A real for each category, one to a lane. An eighth lane fills the last vector.
template <typename Vector>
using PerCategory = Vector[(categoryCount + 1) / laneCount<Vector>];
static_assert((categoryCount + 1) % laneCount<FourReals> == 0);

// The eighth lane gets NaN, which is below no score.
template <typename Vector>
void formProducts(PreparedCases::Term term, std::span<const Real> weights,
                  PerCategory<Vector>& products) {
  std::size_t k = 0;
  for (Vector& some : products) {
    Vector factors{};
    for (std::size_t lane = 0; lane < laneCount<Vector>; ++lane, ++k) {
      factors[lane] = k < categoryCount ? weights[k * inputCount + term.input]
                                        : std::numeric_limits<Real>::quiet_NaN();
    }
    some = term.value * factors;
  }
}

// outrankCount summed over the cases that the rows stand for; nothing unless there are 112 weights,
// all finite.
//
// The scores are those of categoryScores, bit for bit: the same products are added in the same
// order, leaving out those of zero inputs. With a finite weight these are +0.0 or -0.0, and
// neither changes a sum that started at +0.0.
template <typename Vector>
std::optional<Real> countOfRows(std::span<const Real> weights, const PreparedCases& cases,
                                std::type_identity<Vector>) {
  if (weights.size() != weightCount || !surelyFinite<Vector>(weights)) return std::nullopt;

  PerCategory<Vector> products[PreparedCases::maxTerms];
  for (std::size_t t = 0; const PreparedCases::Term& term : cases.terms()) {
    formProducts(term, weights, products[t++]);
  }

  // sums[n] adds up the first n products of the row last scored, for the next row to start from.
  PerCategory<Vector> sums[inputCount + 1];
  for (Vector& none : sums[0]) none = Vector{};
  Vector counts{};
  for (const PreparedCases::Row& row : cases.rows()) {
    PerCategory<Vector>* sum = &sums[row.sharedTerms];
    PerCategory<Vector> scores;
    for (std::size_t v = 0; v < std::size(scores); ++v) scores[v] = (*sum)[v];
    for (const std::ptrdiff_t t : row.furtherTerms) {
      ++sum;
      for (std::size_t v = 0; v < std::size(scores); ++v) {
        scores[v] += products[t][v];
        (*sum)[v] = scores[v];
      }
    }
    const Real reference =
        scores[row.category / laneCount<Vector>][row.category % laneCount<Vector>];
    for (const Vector& some : scores) counts += some < reference ? row.multiplicity : 0.0;
  }
  return sumOfLanes(counts);
}

}  // namespace

Real outrankCount(std::span<const Real> weights, const Case& labelled) {
  if (labelled.category.empty()) {
    throw Failure("outrankCount: the first element of an empty list was requested");
  }
  const Integer trueCategory = truncateCategory(labelled.category.front());
  const std::vector<Real> scores = categoryScores(labelled.inputs, weights);
  // The reference is the last of the leading scores, those up to the true category. The wording
  // of the failure, which is fixed, speaks of that list.
  const Integer leadingCount = std::min<Integer>(trueCategory, std::ssize(scores));
  if (leadingCount <= 0) {
    throw Failure("outrankCount: all but the last element of an empty list were requested");
  }
  const Real reference = scores[static_cast<std::size_t>(leadingCount - 1)];
  return static_cast<Real>(std::count_if(scores.begin(), scores.end(),
                                         [reference](Real score) { return score < reference; }));
}

Real fitnessFunction(std::span<const Real> weights, const PreparedCases& cases) {
  const std::optional<Real> ofRows =
      withWideVectors([&](auto vectorType) { return countOfRows(weights, cases, vectorType); });
  // Counts are whole numbers, so their sum is exact in any order.
  return ofRows ? *ofRows + sumOfOutrankCounts(weights, cases.others())
                : sumOfOutrankCounts(weights, cases.all());
}

}  // namespace classifier
