#include "model/prepared_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/f_cases.h"
#include "model/objective.h"
#include "random/generator.h"
#include "support/test_support.h"

namespace classifier {
namespace {

using testing_support::failureOf;

constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
constexpr Real infinity = std::numeric_limits<Real>::infinity();
constexpr Real largest = std::numeric_limits<Real>::max();

// Over [-bound, bound], from the program's own generator so that every platform sees the same.
std::vector<Real> drawn(std::int32_t seed, std::size_t length, Real bound) {
  const UniformStream stream = uniformStream(seedGenerator(seed), -bound, bound);
  const std::span<const Real> draws = stream.first(length);
  return {draws.begin(), draws.end()};
}

std::vector<Weights> weightVectors() {
  std::vector<Weights> all;
  for (std::int32_t seed = 0; seed < 60; ++seed) {
    // From subnormal products to scores that overflow. Near the top, the sum of the weights
    // themselves often overflows, which sends them through outrankCount.
    for (const Real bound : {1e-307, 10.0, 1e300, largest / 6, largest}) {
      all.push_back(drawn(seed, weightCount, bound));
    }
    // Whole weights give exact ties and negative zeros; tenths give sums that are equal but for
    // their rounding, so that the order of addition decides.
    for (const Real unit : {1.0, 0.1}) {
      all.push_back(drawn(seed, weightCount, 2.9));
      for (Real& weight : all.back()) weight = std::trunc(weight) * unit;
    }
  }
  for (const Real special : {0.0, -0.0, 5e-324, largest, -largest, infinity, -infinity, nan}) {
    all.push_back(Weights(weightCount, special));
    for (const std::size_t at : {0, 17, 50, 111}) {
      all.push_back(drawn(5, weightCount, 10.0));
      all.back()[at] = special;
    }
  }
  for (const std::size_t length : {0, 1, 16, 17, 100, 111, 113, 200}) {
    all.push_back(drawn(6, length, 10.0));
  }
  return all;
}

std::vector<std::pair<const char*, std::vector<Case>>> caseLists() {
  const std::vector<Real> ones(16, 1.0);
  const std::vector<Real> mixed = {-0.0, 0, 0, 0.5, -3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  const auto mixedWith = [&mixed](std::size_t input, Real value) {
    std::vector<Real> inputs = mixed;
    inputs[input] = value;
    return inputs;
  };
  std::vector<Case> manyTerms;
  for (std::int32_t i = 0; i < 20; ++i) manyTerms.push_back({drawn(i, 16, 8.0), {1.0 + i % 7}});
  return {
      {"training", {fCasesTrain().begin(), fCasesTrain().end()}},
      {"all", fCases()},
      {"none", {}},
      {"more terms than there is room for", manyTerms},
      {"unusual inputs",
       {{mixed, {1.5}},
        {mixed, {7.0}},
        {mixed, {1.0, 4.0}},
        {mixedWith(9, 0.0), {5.0}},
        {mixedWith(12, infinity), {2.0}},
        {mixedWith(15, nan), {6.0}},
        {std::vector<Real>(16, 1e300), {3.0}},
        {std::vector<Real>(16, -0.0), {4.0}}}},
      {"odd shapes",
       {{ones, {2.0}},
        {ones, {8.0}},
        {mixed, {1e6}},
        {std::vector<Real>(15, 1.0), {1.0}},
        {std::vector<Real>(17, 1.0), {7.0}}}},
      {"no category, then a bad one", {{ones, {2.0}}, {ones, {}}, {ones, {0.0}}}},
      {"a bad category, then none", {{ones, {2.0}}, {ones, {0.9}}, {ones, {}}}},
      {"a negative category", {{ones, {-1.0}}}},
      {"a NaN category", {{ones, {nan}}}},
      {"no inputs", {{{}, {1.0}}}},
  };
}

TEST(prepared_cases, fitnessIsTheSumOfOutrankCountsOrTheFirstFailure) {
  const std::vector<Weights> weights = weightVectors();
  for (const auto& list : caseLists()) {
    const PreparedCases prepared(list.second);
    for (std::size_t w = 0; w < weights.size(); ++w) {
      SCOPED_TRACE(std::string(list.first) + ", weights " + std::to_string(w));
      Real sum = 0.0;
      const std::string failure = failureOf([&] {
        for (const Case& labelled : list.second) sum += outrankCount(weights[w], labelled);
      });
      ASSERT_EQ(failureOf([&] { EXPECT_EQ(fitnessFunction(weights[w], prepared), sum); }), failure);
    }
  }
}

// Cases left to outrankCount give the same results, so only this shows that the speed is there.
TEST(prepared_cases, trainingCasesShareRowsAndTerms) {
  const PreparedCases prepared(fCasesTrain());
  EXPECT_TRUE(prepared.others().empty());
  EXPECT_EQ(prepared.rows().size(), 34u);
  EXPECT_EQ(prepared.terms().size(), 18u);
}

}  // namespace
}  // namespace classifier
