/*
 * Pins down how weights and a case's inputs become scores, how the least score becomes the
 * predicted category, and how predictions are paired with the true categories and counted as hits.
 * Several tests share one input list and one weight vector whose scores are easy to work out by
 * hand, then shorten, extend or replace them. Failures are told apart by a piece of their message,
 * so the order of the checks is tested too.
 */
#include "model/category_scores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_support.h"

namespace classifier {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::failureOf;

constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();

std::vector<Real> exampleInputs() {
  std::vector<Real> inputs(16, 0.0);
  inputs[0] = 1.0;
  inputs[2] = 2.0;
  return inputs;
}

// With exampleInputs(), category 1 scores 5 * 1 = 5, category 2 scores 1 * 1 + 1 * 2 = 3 and
// category 3 scores 3 * 1 = 3. The tie for the least score is deliberate.
Weights exampleWeights() {
  Weights weights(112, 0.0);
  weights[0] = 5.0;
  weights[16] = 1.0;
  weights[18] = 1.0;
  weights[32] = 3.0;
  weights[48] = 4.0;
  weights[64] = weights[80] = weights[96] = 9.0;
  return weights;
}

Weights firstOf(const Weights& weights, std::size_t count) {
  return Weights(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(count));
}

TEST(category_scores, workedExample) {
  const Weights weights = exampleWeights();
  EXPECT_THAT(categoryScores(exampleInputs(), weights),
              ElementsAre(5.0, 3.0, 3.0, 4.0, 9.0, 9.0, 9.0));
  const Case a{exampleInputs(), {3.0}};
  const Case b{exampleInputs(), {2.0}};
  // Categories 2 and 3 tie at 3.0 and the earlier one is predicted. The pair holds the prediction
  // first, then the truth.
  EXPECT_EQ(calcResult(weights, a), (ResultPair{2, 3}));
  const std::vector<Case> cases{a, b};
  const std::vector<ResultPair> results = calcResults(weights, cases);
  EXPECT_THAT(results, ElementsAre(ResultPair{2, 3}, ResultPair{2, 2}));
  EXPECT_EQ(calcHits(results), (HitPair{1, 2}));
}

TEST(category_scores, weightVectorLengths) {
  const Weights weights = exampleWeights();
  EXPECT_THAT(categoryScores(exampleInputs(), firstOf(weights, 20)), ElementsAre(5.0, 3.0));
  EXPECT_EQ(calcResult(firstOf(weights, 20), Case{exampleInputs(), {1.0}}).predicted, 2);
  EXPECT_THAT(categoryScores(exampleInputs(), firstOf(weights, 16)), ElementsAre(5.0));
  EXPECT_EQ(calcResult(firstOf(weights, 16), Case{exampleInputs(), {1.0}}).predicted, 1);
  EXPECT_TRUE(categoryScores(exampleInputs(), Weights{}).empty());
  EXPECT_TRUE(categoryScores({}, weights).empty());

  Weights longer = weights;
  // Sixteen inputs use 7 * 16 = 112 weights, so the 18 extra ones must leave no trace. At 1000.0
  // each, an eighth score or a longer sum would show.
  longer.resize(130, 1000.0);
  EXPECT_EQ(categoryScores(exampleInputs(), longer), categoryScores(exampleInputs(), weights));
}

TEST(category_scores, shortLastPieceSumsOnlyTheProductsThatExist) {
  std::vector<Real> inputs(16, 1.0);
  // 100 is 6 * 16 + 4, so weight 95 closes the sixth piece and the seventh has four products.
  Weights weights(100, 0.0);
  for (std::size_t j = 96; j < 100; ++j) weights[j] = static_cast<Real>(j);
  weights[95] = 50.0;
  const std::vector<Real> scores = categoryScores(inputs, weights);
  ASSERT_EQ(scores.size(), 7u);
  EXPECT_EQ(scores[5], 50.0);
  EXPECT_EQ(scores[6], 96.0 + 97.0 + 98.0 + 99.0);
}

TEST(category_scores, otherInputCountsRepeatTheInputsAndCutAfterSixteen) {
  // Three inputs repeated seven times give 21 products: pieces of 16 and 5.
  const std::vector<Real> inputs{1.0, 2.0, 3.0};
  const Weights weights(30, 1.0);
  EXPECT_THAT(categoryScores(inputs, weights),
              ElementsAre(1 + 2 + 3 + 1 + 2 + 3 + 1 + 2 + 3 + 1 + 2 + 3 + 1 + 2 + 3 + 1.0,
                          2 + 3 + 1 + 2 + 3.0));
}

TEST(category_scores, addsStrictlyLeftToRightFromZero) {
  std::vector<Real> inputs(16, 0.0);
  inputs[0] = inputs[1] = inputs[2] = 1.0;
  Weights weights(112, 0.0);
  weights[0] = 1.0;
  weights[1] = 1e16;
  weights[2] = -1e16;
  // 1 + 1e16 rounds back to 1e16, and adding -1e16 then leaves 0.0. Adding from the right would
  // give 1.0.
  EXPECT_EQ(categoryScores(inputs, weights).front(), 0.0);
  // A zero input against a negative zero weight still starts from +0.0.
  EXPECT_FALSE(std::signbit(categoryScores(std::vector<Real>(16, 0.0), Weights(112, -0.0))[0]));
}

TEST(category_scores, leastScoreWithNaNsAndTies) {
  struct Row {
    std::vector<Real> scores;
    Integer predicted;
  };
  // A NaN discards the minimum found before it. In the first row 1.0 is lost, the search restarts
  // at 3.0 and ends at 2.0, category 4. In the second the least value after the NaN is 2.0, but
  // the first score equal to it is that of category 1.
  const Row rows[] = {
      {{1.0, nan, 3.0, 2.0, 5.0, 6.0, 7.0}, 4},
      {{2.0, nan, 2.0, 5.0, 6.0, 7.0, 8.0}, 1},
      {{nan, 4.0, 3.0, 5.0, 6.0, 7.0, 8.0}, 3},
      {{4.0, 2.0, 7.0, 2.0, 2.0, 9.0, 9.0}, 2},
      {{0.0, -0.0}, 1},
      {{1.0, -0.0, 0.0}, 2},
      {{7.0}, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(predictedCategory(row.scores), row.predicted) << ::testing::PrintToString(row.scores);
  }
}

TEST(category_scores, absentLeastScoreFails) {
  // A NaN in last place becomes the least value, and it equals no score, not even itself, so there
  // is no position to return.
  EXPECT_THAT(failureOf([] {
                predictedCategory(std::vector<Real>{1.0, 2.0, nan});
              }),
              HasSubstr("expected value absent"));
  EXPECT_THAT(failureOf([] { predictedCategory(std::vector<Real>{}); }),
              HasSubstr("expected value absent"));
  EXPECT_THAT(failureOf([] {
                calcResult(Weights{}, Case{exampleInputs(), {1.0}});
              }),
              HasSubstr("expected value absent"));
}

TEST(category_scores, trueCategoryIsTheTruncatedFirstElement) {
  struct Row {
    std::vector<Real> category;
    Integer actual;
  };
  constexpr Integer least = std::numeric_limits<Integer>::min();
  // NaN and values outside the range of Integer give the least Integer. 9223372036854774784 is
  // 2^63 - 1024, the largest double below 2^63, and still converts exactly.
  const Row rows[] = {
      {{2.0, 5.0}, 2},
      {{3.9}, 3},
      {{-2.5}, -2},
      {{nan}, least},
      {{1e19}, least},
      {{-1e19}, least},
      {{-9223372036854775808.0}, least},
      {{9223372036854774784.0}, 9223372036854774784},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(calcResult(exampleWeights(), Case{exampleInputs(), row.category}).actual, row.actual)
        << row.category.front();
  }
}

TEST(category_scores, emptyCategoryListFailsBeforeTheScores) {
  EXPECT_THAT(failureOf([] {
                calcResult(exampleWeights(), Case{exampleInputs(), {}});
              }),
              HasSubstr("calcResult"));
  // Its scores would fail too; the category list is looked at first.
  EXPECT_THAT(failureOf([] {
                calcResult(Weights{}, Case{exampleInputs(), {}});
              }),
              HasSubstr("calcResult"));
  // The first failing case stops the run.
  const std::vector<Case> cases{Case{exampleInputs(), {}}, Case{{}, {1.0}}};
  EXPECT_THAT(failureOf([&] { calcResults(exampleWeights(), cases); }), HasSubstr("calcResult"));
}

TEST(category_scores, hitCounting) {
  EXPECT_EQ(calcHits({}), (HitPair{0, 0}));
  const std::vector<ResultPair> pairs{{1, 1}, {7, 1}, {3, 3}};
  EXPECT_EQ(calcHits(pairs), (HitPair{2, 3}));
  EXPECT_TRUE(calcResults(exampleWeights(), {}).empty());
}

}  // namespace
}  // namespace classifier
