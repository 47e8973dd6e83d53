// A list of cases, arranged once so that fitnessFunction can score it many times with little work.
#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <vector>

#include "base/types.h"

namespace classifier {

// Refers to the cases, as a span does: they must outlive it.
class PreparedCases {
 public:
  // A non-zero value at one input position.
  struct Term {
    std::size_t input;
    Real value;
    friend bool operator==(const Term&, const Term&) = default;
  };

  // Stands for all the cases that have the same inputs and category. Its non-zero inputs are, in
  // order, the first sharedTerms of the row before it, then furtherTerms.
  struct Row {
    std::size_t sharedTerms;
    std::vector<std::ptrdiff_t> furtherTerms;  // indices into terms()
    std::size_t category;                      // counted from 0
    Real multiplicity;
  };

  // Lets the objective keep the products of all terms on its stack. The training set has 18.
  static constexpr std::size_t maxTerms = 128;

  // Implicit, so that a plain list of cases serves wherever prepared ones are asked for.
  PreparedCases(std::span<const Case> cases = {});
  template <std::convertible_to<std::span<const Case>> Cases>
  PreparedCases(const Cases& cases) : PreparedCases(std::span<const Case>(cases)) {}

  std::span<const Case> all() const { return all_; }
  std::span<const Term> terms() const { return terms_; }
  std::span<const Row> rows() const { return rows_; }
  // The cases that no row stands for, in order: those without 16 inputs and a category from 1 to
  // 7, and those for whose terms there was no room.
  std::span<const Case> others() const { return others_; }

 private:
  std::vector<std::ptrdiff_t> addTerms(std::span<const Real> inputs);

  std::span<const Case> all_;
  std::vector<Term> terms_;
  std::vector<Row> rows_;
  std::vector<Case> others_;
};

}  // namespace classifier
