// The values every unit of the classifier shares.
#pragma once

#include <cstdint>
#include <vector>

namespace classifier {

using Real = double;
using Integer = std::int64_t;

// Inputs of a case, and the length of one category block of a weight vector.
inline constexpr Integer inputCount = 16;
inline constexpr Integer categoryCount = 7;
inline constexpr Integer weightCount = categoryCount * inputCount;
static_assert(weightCount == 112);

// A weight vector (a position of a particle): categoryCount blocks of
// inputCount weights; block k scores category k + 1.
using Weights = std::vector<Real>;

// A closed range of reals, low end first.
struct Range {
  Real lo;
  Real hi;
};

// A labelled case. The category is the first element of `category`; the list
// form lets callers hand in malformed cases, which the functions reject.
struct Case {
  std::vector<Real> inputs;
  std::vector<Real> category;
  friend bool operator==(const Case&, const Case&) = default;
};

// (predicted category, true category) of one case.
struct ResultPair {
  Integer predicted;
  Integer actual;
  friend bool operator==(const ResultPair&, const ResultPair&) = default;
};

// (number of agreeing result pairs, number of result pairs).
struct HitPair {
  Integer hits;
  Integer total;
  friend bool operator==(const HitPair&, const HitPair&) = default;
};

}  // namespace classifier
