/*
 * Checks the objective that weights are judged by: for each case, how many scores are strictly
 * lower than the score of its true category, summed over the cases. The weights are built so that
 * a case with a single input of 1 scores chosen values, which lets ties, NaNs, infinities and
 * unusual categories be set up directly. The last test fixes which failure is reported first.
 */
#include "model/objective.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "support/test_support.h"

namespace classifier {
namespace {

using ::testing::HasSubstr;
using testing_support::failureOf;

constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
constexpr Real infinity = std::numeric_limits<Real>::infinity();

// Weight 16c is firstInput[c] and weight 16c + 1 is secondInput[c], so a case
// whose only input is input 0 (or input 1) scores exactly those values.
Weights twoInputWeights(const std::vector<Real>& firstInput, const std::vector<Real>& secondInput) {
  // Both lists must hold at least seven values. The weights of inputs 2 to 15 stay 0.
  Weights weights(112, 0.0);
  for (std::size_t c = 0; c < 7; ++c) {
    weights[16 * c] = firstInput[c];
    weights[16 * c + 1] = secondInput[c];
  }
  return weights;
}

std::vector<Real> unitInput(std::size_t index) {
  std::vector<Real> inputs(16, 0.0);
  inputs[index] = 1.0;
  return inputs;
}

const Weights exampleWeights =
    twoInputWeights({2.0, 5.0, 4.0, 1.0, 4.0, 7.0, -3.0}, {1.0, 1.0, 3.0, 2.0, 4.0, 5.0, 6.0});

TEST(objective, workedExample) {
  const Case a{unitInput(0), {3.0}};
  const Case b{unitInput(1), {2.0}};
  // Category 3 scores 4, and 2, 1 and -3 lie below it; category 5 ties at 4 and does not count.
  // For b the reference is 1, the least score, so the count is 0.
  EXPECT_EQ(outrankCount(exampleWeights, a), 3.0);
  EXPECT_EQ(outrankCount(exampleWeights, b), 0.0);
  const std::vector<Case> cases{a, b};
  EXPECT_EQ(fitnessFunction(exampleWeights, cases), 3.0);
}

TEST(objective, referenceScoreFollowsTheTruncatedCategory) {
  // Scores of unitInput(0): 2, 5, 4, 1, 4, 7, -3.
  struct Row {
    Real category;
    Real count;
  };
  // Categories 9 and 1e18 lie past the seven scores and fall back on the last one, -3, which has
  // nothing below it. The second category element, 99.0, must play no part.
  const Row rows[] = {{1.0, 2.0}, {2.0, 5.0}, {3.0, 3.0}, {3.9, 3.0}, {4.0, 1.0},
                      {6.0, 6.0}, {7.0, 0.0}, {9.0, 0.0}, {1e18, 0.0}};
  for (const Row& row : rows) {
    EXPECT_EQ(outrankCount(exampleWeights, Case{unitInput(0), {row.category, 99.0}}), row.count)
        << row.category;
  }
}

TEST(objective, tiesAreNeverCounted) {
  // Category 2 ties category 1 for the lowest score: counts 0, although the
  // prediction is category 1.
  EXPECT_EQ(outrankCount(exampleWeights, Case{unitInput(1), {2.0}}), 0.0);
  const Weights zeros =
      twoInputWeights({0.0, -0.0, 0.0, -0.0, 0.0, 0.0, 0.0}, {0, 0, 0, 0, 0, 0, 0});
  // The reference here is -0.0, which compares equal to 0.0, so the sign of a zero adds no count.
  EXPECT_EQ(outrankCount(zeros, Case{unitInput(0), {2.0}}), 0.0);
}

TEST(objective, nansAreNeverCountedAndInfinitiesCompareAsReals) {
  const Weights nanReference =
      twoInputWeights({1.0, 2.0, nan, 0.0, -1.0, 5.0, 6.0}, {1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(outrankCount(nanReference, Case{unitInput(0), {3.0}}), 0.0);
  // Against the reference 0.0 only -1.0 is lower; the NaN of category 3 is passed over.
  EXPECT_EQ(outrankCount(nanReference, Case{unitInput(0), {4.0}}), 1.0);
  const Weights allNan(112, nan);
  EXPECT_EQ(fitnessFunction(allNan, std::vector<Case>(3, Case{unitInput(5), {1.0}})), 0.0);

  // These weights need unitInput(0): another unit input would multiply -infinity by 0, which gives
  // NaN.
  const Weights infinite =
      twoInputWeights({-infinity, 2.0, 3.0, -infinity, 5.0, 6.0, 7.0}, {1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(outrankCount(infinite, Case{unitInput(0), {2.0}}), 2.0);
  EXPECT_EQ(outrankCount(infinite, Case{unitInput(0), {1.0}}), 0.0);
}

TEST(objective, shortAndLongWeightVectors) {
  // 100 weights give 7 scores, the seventh over weights 96 to 99 only.
  Weights hundred(100, 0.0);
  hundred[96] = -1.0;
  EXPECT_EQ(outrankCount(hundred, Case{unitInput(0), {1.0}}), 1.0);
  // 96 weights give 6 scores; category 7 is compared against the sixth.
  Weights ninetySix(96, 0.0);
  ninetySix[0] = -1.0;
  EXPECT_EQ(outrankCount(ninetySix, Case{unitInput(0), {7.0}}), 1.0);
  EXPECT_EQ(outrankCount(ninetySix, Case{unitInput(0), {6.0}}), 1.0);

  Weights longer = exampleWeights;
  longer.resize(200, -50.0);
  // An eighth score of -50 would make this 4.
  EXPECT_EQ(outrankCount(longer, Case{unitInput(0), {3.0}}), 3.0);
}

TEST(objective, emptyCasesGiveZero) {
  EXPECT_EQ(fitnessFunction(exampleWeights, {}), 0.0);
  // With no case to score, even empty weights cause no failure.
  EXPECT_EQ(fitnessFunction(Weights{}, {}), 0.0);
}

TEST(objective, failures) {
  constexpr const char* emptyList = "first element of an empty list";
  constexpr const char* noLeading = "all but the last element of an empty list";
  struct Row {
    Weights weights;
    Case labelled;
    const char* message;
  };
  // The reference is the last of the leading scores that the category selects. A category that
  // truncates to 0 or less selects none, as does an empty score list, and NaN and 1e300 end the
  // same way. The second row lacks both category and scores and expects the category's message, so
  // that check comes first.
  const Row rows[] = {
      {exampleWeights, Case{unitInput(0), {}}, emptyList},
      {Weights{}, Case{unitInput(0), {}}, emptyList},
      {exampleWeights, Case{unitInput(0), {0.5}}, noLeading},
      {exampleWeights, Case{unitInput(0), {0.0}}, noLeading},
      {exampleWeights, Case{unitInput(0), {-2.0}}, noLeading},
      {exampleWeights, Case{unitInput(0), {nan}}, noLeading},
      {exampleWeights, Case{unitInput(0), {-1e300}}, noLeading},
      {exampleWeights, Case{unitInput(0), {1e300}}, noLeading},
      {Weights{}, Case{unitInput(0), {1.0}}, noLeading},
      {exampleWeights, Case{{}, {1.0}}, noLeading},
  };
  for (const Row& row : rows) {
    EXPECT_THAT(failureOf([&] { outrankCount(row.weights, row.labelled); }), HasSubstr(row.message))
        << ::testing::PrintToString(row.labelled.category);
  }
  // The first failing case stops the sum; later cases are not looked at.
  const std::vector<Case> cases{Case{unitInput(0), {3.0}}, Case{unitInput(0), {0.0}},
                                Case{unitInput(0), {}}};
  // The third case would have given the other message, emptyList.
  EXPECT_THAT(failureOf([&] { fitnessFunction(exampleWeights, cases); }), HasSubstr(noLeading));
}

}  // namespace
}  // namespace classifier
