/*
 * Guards the built-in list of labelled cases against edits that lose, reorder or alter rows. It
 * checks the split into training and test cases and the shape and value range of the rows, then
 * exact counts, positions and repeats, so that even a small change to the data is likely to break
 * a precise expectation.
 */
#include "model/f_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace classifier {
namespace {

// Slot c counts category c. Categories start at 1, so slot 0 stays 0 and the expected lists begin
// with it. A category of 8 or more makes at() throw instead of writing past the array.
std::array<int, 8> countByCategory(std::span<const Case> cases) {
  std::array<int, 8> counts{};
  for (const Case& labelled : cases) {
    counts.at(static_cast<std::size_t>(labelled.category.front())) += 1;
  }
  return counts;
}

TEST(f_cases, splitsIntoFiftyTrainingAndFiftyOneTestCasesInOrder) {
  ASSERT_EQ(fCases().size(), 101u);
  ASSERT_EQ(fCasesTrain().size(), 50u);
  ASSERT_EQ(fCasesTest().size(), 51u);
  // Equal addresses show that both sets are views of the one list, not copies. The test set starts
  // at element 50, which is case 51.
  EXPECT_EQ(fCasesTrain().data(), fCases().data());
  EXPECT_EQ(fCasesTest().data(), fCases().data() + 50);
}

TEST(f_cases, everyCaseHasSixteenWholeInputsAndOneCategory) {
  for (const Case& labelled : fCases()) {
    ASSERT_EQ(labelled.inputs.size(), 16u);
    ASSERT_EQ(labelled.category.size(), 1u);
    const Real category = labelled.category.front();
    EXPECT_TRUE(category >= 1.0 && category <= 7.0 && category == static_cast<int>(category));
    for (std::size_t i = 0; i < labelled.inputs.size(); ++i) {
      const Real input = labelled.inputs[i];
      if (i == 12) {
        EXPECT_TRUE(input == 0 || input == 2 || input == 4 || input == 5 || input == 6 ||
                    input == 8);
      } else {
        EXPECT_TRUE(input == 0.0 || input == 1.0);
      }
    }
  }
}

TEST(f_cases, countsPerCategoryAndSet) {
  EXPECT_EQ(countByCategory(fCasesTrain()), (std::array<int, 8>{0, 23, 9, 0, 7, 2, 5, 4}));
  EXPECT_EQ(countByCategory(fCasesTest()), (std::array<int, 8>{0, 18, 11, 5, 6, 2, 3, 6}));
}

TEST(f_cases, rareValuesSitWhereExpected) {
  // The five case numbers below are all the cases of category 3, which the counts above put at 0
  // in training and 5 in the test set.
  const auto& cases = fCases();
  // Case numbers are 1-based.
  for (int number : {63, 77, 81, 91, 92}) {
    EXPECT_EQ(cases[number - 1].category.front(), 3.0) << "case " << number;
  }
  EXPECT_EQ(cases[86 - 1].inputs[12], 5.0);
  EXPECT_EQ(cases[54 - 1].inputs[12], 8.0);
  EXPECT_EQ(cases[73 - 1].inputs[12], 8.0);
  for (const Case& labelled : fCasesTrain()) {
    EXPECT_TRUE(labelled.inputs[12] != 5.0 && labelled.inputs[12] != 8.0);
  }
}

TEST(f_cases, seamCasesDifferOnlyInTheLastInput) {
  const Case& lastTraining = fCases()[49];
  const Case& firstTest = fCases()[50];
  EXPECT_EQ(lastTraining.category, firstTest.category);
  EXPECT_EQ(lastTraining.category.front(), 1.0);
  EXPECT_EQ(lastTraining.inputs[15], 0.0);
  EXPECT_EQ(firstTest.inputs[15], 1.0);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(lastTraining.inputs[i], firstTest.inputs[i]) << "input " << i;
  }
}

TEST(f_cases, repeatedRowsStaySeparateCases) {
  std::set<std::pair<std::vector<Real>, Real>> distinct;
  std::set<std::vector<Real>> distinctInputs;
  for (const Case& labelled : fCases()) {
    distinct.insert({labelled.inputs, labelled.category.front()});
    distinctInputs.insert(labelled.inputs);
  }
  EXPECT_EQ(distinct.size(), 59u);
  // No two cases share inputs but not the category.
  EXPECT_EQ(distinctInputs.size(), 59u);

  const Case& fifth = fCases()[5 - 1];
  std::vector<int> repeats;
  for (std::size_t i = 0; i < fCases().size(); ++i) {
    if (fCases()[i] == fifth) {
      repeats.push_back(static_cast<int>(i) + 1);
    }
  }
  // Cases up to 50 are training cases, so five of these ten fall on either side of the split.
  // Dropping repeats would change both sets.
  EXPECT_EQ(repeats, (std::vector<int>{5, 11, 45, 46, 48, 51, 65, 68, 70, 99}));
}

}  // namespace
}  // namespace classifier
