/*
 * Checks that scoring weight vectors through a prebuilt plan gives the same bits, and the same
 * failures, as the literal `fitnessFunction`. One group of helpers draws weight vectors the plan
 * accepts and another draws vectors it must hand over, while `caseLists` supplies the cases that
 * both are scored on. The tests first pin the plan's shape, then compare `planFitness` and
 * `fastFitness` with the literal function, then compare `laneFitness` with `planFitness`. Lane
 * results are therefore tied to the literal function only through the earlier comparison.
 */
#include "swarm/fast_objective.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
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
constexpr std::size_t weightTotal = static_cast<std::size_t>(weightCount);

// Comparing bits rather than values makes -0.0 differ from +0.0 and lets a NaN match an identical
// NaN.
std::uint64_t bitsOf(Real value) { return std::bit_cast<std::uint64_t>(value); }

// `count` weight vectors of `length` weights, each weight `shape` of a draw over
// [lo, hi] of the project's own generator, so that every platform sees the same.
std::vector<Weights> drawnWeights(std::int32_t seed, std::size_t count, std::size_t length,
                                  Range range, const std::function<Real(Real)>& shape) {
  // Vector v reads draws v * length up to (v + 1) * length - 1, so vectors of one call share no
  // draw. With length 112, vector 2 starts at draw 224. The same seed, length and range give the
  // same vectors again.
  const UniformStream stream = uniformStream(seedGenerator(seed), range.lo, range.hi);
  std::vector<Weights> vectors(count, Weights(length));
  for (std::size_t v = 0; v < count; ++v) {
    for (std::size_t i = 0; i < length; ++i) {
      vectors[v][i] = shape(stream[v * length + i]);
    }
  }
  return vectors;
}

Real same(Real x) { return x; }

// Whole weights in -2 ..= 2 give many exact ties, and trunc gives -0.0 too.
Real whole(Real x) { return std::trunc(x); }

// Weight vectors the plan scores: finite, 112 of them.
std::vector<Weights> plannedWeights() {
  std::vector<Weights> all;
  const auto add = [&all](std::vector<Weights> more) {
    all.insert(all.end(), more.begin(), more.end());
  };
  add(drawnWeights(1, 200, weightTotal, {-10.0, 10.0}, same));
  // Truncating draws from [-2.9, 2.9] gives -2 to 2. A draw of -0.4 becomes -0.0, which tests the
  // sign of zero as well as ties.
  add(drawnWeights(2, 50, weightTotal, {-2.9, 2.9}, whole));
  // Products near the bottom of the range, subnormal ones included.
  add(drawnWeights(3, 20, weightTotal, {-1e-307, 1e-307}, same));
  // Products and sums that overflow to infinities, and infinities that cancel to NaN.
  add(drawnWeights(4, 20, weightTotal, {-largest, largest}, same));
  // Constant vectors: both zeros, both ends of the finite range, and 5e-324, the smallest positive
  // subnormal.
  add({Weights(weightTotal, 0.0), Weights(weightTotal, -0.0), Weights(weightTotal, largest),
       Weights(weightTotal, -largest), Weights(weightTotal, 5e-324)});
  return all;
}

// Weight vectors the plan must hand over: not finite, or not 112 long.
std::vector<Weights> handedOverWeights() {
  std::vector<Weights> all;
  // Each special value is placed at the first, an inner and the last weight, and then in all
  // weights, so a finiteness check that skips an end is noticed. That makes 3 * 4 = 12 vectors.
  for (const Real special : {infinity, -infinity, nan}) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{50}, weightTotal - 1}) {
      Weights weights = drawnWeights(5, 1, weightTotal, {-10.0, 10.0}, same).front();
      weights[at] = special;
      all.push_back(weights);
    }
    all.push_back(Weights(weightTotal, special));
  }
  // Lengths on both sides of 112, three vectors each. The short ones use fractional weights, the
  // long ones whole weights with many ties.
  for (const std::size_t length : {1, 16, 17, 100, 111, 113, 200}) {
    const std::vector<Weights> drawn =
        drawnWeights(6, 3, length, {-10.0, 10.0}, length < weightTotal ? same : whole);
    all.insert(all.end(), drawn.begin(), drawn.end());
  }
  return all;
}

Case caseOf(std::vector<Real> inputs, Real category) { return Case{std::move(inputs), {category}}; }

// Inputs other than whole numbers, signed zeros, infinities and NaN, and true
// categories past the last score.
std::vector<Case> unusualCases() {
  // Every case here has 16 inputs, the width the plan accepts. The `mixed` case with category 1.5
  // is listed twice, so the list also holds an exact repeat.
  std::vector<Real> mixed(16, 0.0);
  mixed[0] = -0.0;
  mixed[3] = 0.5;
  mixed[4] = -3.0;
  mixed[9] = 1.0;
  std::vector<Real> infinite = mixed;
  infinite[12] = infinity;
  std::vector<Real> notANumber = mixed;
  notANumber[15] = nan;
  std::vector<Real> huge(16, 1e300);
  return {caseOf(mixed, 1.5),    caseOf(mixed, 7.0),
          caseOf(infinite, 2.0), caseOf(notANumber, 9.0),
          caseOf(huge, 1e6),     caseOf(std::vector<Real>(16), 3.0),
          caseOf(mixed, 1.5),    caseOf(std::vector<Real>(16, -0.0), 4.0)};
}

struct CaseList {
  const char* name;
  std::vector<Case> cases;
};

std::vector<CaseList> caseLists() {
  // Copies the spans into vectors so that the shared lists and the handmade ones have one type.
  const auto copy = [](std::span<const Case> cases) {
    return std::vector<Case>(cases.begin(), cases.end());
  };
  return {{"training", copy(fCasesTrain())},
          {"test", copy(fCasesTest())},
          {"all", copy(fCases())},
          {"none", {}},
          {"unusual", unusualCases()}};
}

TEST(fast_objective, trainingPlanSharesPrefixesAndCountsEqualCasesOnce) {
  const std::optional<ObjectivePlan> plan = planObjective(fCasesTrain());
  ASSERT_TRUE(plan);
  // One root, node 0, and 111 nodes below it. The parent checks start at node 1 for that reason.
  EXPECT_EQ(plan->nodes.size(), 1u + 111u);
  EXPECT_EQ(plan->rows.size(), 34u);
  // The 50 training cases fall into 34 rows. The multiplicities must add up to 50 again, or merged
  // cases would be lost from the score or counted too often.
  const Real cases =
      std::accumulate(plan->rows.begin(), plan->rows.end(), 0.0,
                      [](Real sum, const ObjectiveRow& row) { return sum + row.multiplicity; });
  EXPECT_EQ(cases, 50.0);
  // Depth-first: the walk over the nodes goes down from the node before, or
  // back up to a node whose sums were kept.
  for (std::size_t n = 1; n < plan->nodes.size(); ++n) {
    const std::uint32_t parent = plan->nodes[n].parent;
    EXPECT_TRUE(parent == n - 1 || (parent < n && plan->nodes[parent].keepsSums)) << "node " << n;
  }
  // A row is scored from its node's sums, so those sums have to be kept.
  for (const ObjectiveRow& row : plan->rows) {
    EXPECT_TRUE(plan->nodes[row.node].keepsSums) << "node " << row.node;
  }
}

TEST(fast_objective, plannedWeightsGiveTheLiteralFitness) {
  const std::vector<Weights> weights = plannedWeights();
  for (const CaseList& list : caseLists()) {
    const FastObjective objective = makeFastObjective(list.cases);
    // A plan is required for each list, the empty one included. The assertion also guards the
    // dereference of `objective.plan` below.
    ASSERT_TRUE(objective.plan) << list.name;
    for (std::size_t v = 0; v < weights.size(); ++v) {
      // `planFitness` is called directly only after this check, because finite weights of the
      // right length are its precondition. `fastFitness` needs no such check from its caller.
      ASSERT_TRUE(planApplies(weights[v]));
      const Real literal = fitnessFunction(weights[v], list.cases);
      EXPECT_EQ(bitsOf(planFitness(*objective.plan, weights[v])), bitsOf(literal))
          << list.name << " weights " << v;
      EXPECT_EQ(bitsOf(fastFitness(objective, weights[v])), bitsOf(literal))
          << list.name << " weights " << v;
    }
  }
}

TEST(fast_objective, otherWeightsAreHandedToTheLiteralFunction) {
  for (const CaseList& list : caseLists()) {
    const FastObjective objective = makeFastObjective(list.cases);
    for (const Weights& weights : handedOverWeights()) {
      EXPECT_FALSE(planApplies(weights));
      // `failureOf` drops the returned score, so this first settles whether the literal function
      // throws. Scores are compared below only when it does not, since a call that throws has
      // none.
      const std::string literal = failureOf([&] { fitnessFunction(weights, list.cases); });
      EXPECT_EQ(failureOf([&] { fastFitness(objective, weights); }), literal) << list.name;
      if (literal == "no failure") {
        EXPECT_EQ(bitsOf(fastFitness(objective, weights)),
                  bitsOf(fitnessFunction(weights, list.cases)))
            << list.name << " length " << weights.size();
      }
    }
  }
}

TEST(fast_objective, caseListsOutsideThePlanFailAsTheLiteralFunctionDoes) {
  const std::vector<Real> inputs(16, 1.0);
  // Each list breaks one condition: a missing category, a category below 1 or NaN, or an input
  // count of 15 or 17 instead of 16. The last list puts a valid case first, so one bad case must
  // refuse the whole list.
  const std::vector<std::vector<Case>> lists = {
      {Case{inputs, {}}},
      {caseOf(inputs, 0.9)},
      {caseOf(inputs, 0.0)},
      {caseOf(inputs, -1.0)},
      {caseOf(inputs, nan)},
      {caseOf(std::vector<Real>(15, 1.0), 1.0)},
      {caseOf(std::vector<Real>(17, 1.0), 1.0)},
      {caseOf(inputs, 2.0), Case{inputs, {}}},
  };
  const Weights weights = drawnWeights(7, 1, weightTotal, {-10.0, 10.0}, same).front();
  for (const std::vector<Case>& cases : lists) {
    EXPECT_FALSE(planObjective(cases));
    const FastObjective objective = makeFastObjective(cases);
    EXPECT_EQ(failureOf([&] { fastFitness(objective, weights); }),
              failureOf([&] { fitnessFunction(weights, cases); }));
  }
}

// The lanes of a whole number of blocks; those past the vectors weigh 0.0.
std::vector<Real> lanesOf(const std::vector<Weights>& vectors, std::size_t laneCount) {
  // `laneIndex(j, p)` places weight j of vector p. There must be no more vectors than `laneCount`,
  // or the writes would leave the array.
  std::vector<Real> positions(weightTotal * laneCount, 0.0);
  for (std::size_t p = 0; p < vectors.size(); ++p) {
    for (std::size_t j = 0; j < weightTotal; ++j) {
      positions[laneIndex(j, p)] = vectors[p][j];
    }
  }
  return positions;
}

// The portable code is tested on every machine. AVX2 is added only when `bestInstructionSet`
// reports it, as its instructions cannot run on a processor without them.
std::vector<InstructionSet> availableInstructionSets() {
  std::vector<InstructionSet> sets = {InstructionSet::portable};
  if (bestInstructionSet() == InstructionSet::avx2) {
    sets.push_back(InstructionSet::avx2);
  }
  return sets;
}

TEST(fast_objective, lanesScoreAsOneWeightVectorAtATime) {
  const std::vector<Weights> weights = plannedWeights();
  struct Shape {
    std::size_t laneCount;
    std::size_t scoredLanes;
  };
  // In {40, 17} and {8, 1} fewer lanes are scored than the array holds. Only the scored lanes are
  // checked afterwards.
  const Shape shapes[] = {{40, 40}, {40, 17}, {8, 1}, {16, 16}};
  for (const CaseList& list : caseLists()) {
    const ObjectivePlan plan = *planObjective(list.cases);
    for (const InstructionSet set : availableInstructionSets()) {
      // One scratch serves all shapes and windows for an instruction set, going from 40 lanes to 8
      // and then to 16. Values left by an earlier call must not reach a later score.
      LaneFitnessScratch scratch;
      for (std::size_t first = 0; first + 40 <= weights.size(); first += 40) {
        for (const Shape& shape : shapes) {
          const std::vector<Weights> vectors(
              weights.begin() + static_cast<std::ptrdiff_t>(first),
              weights.begin() + static_cast<std::ptrdiff_t>(first + shape.laneCount));
          // Filled with -1.0 because 0.0 is a real score, the one of the empty case list, and
          // would hide a lane that was never written.
          std::vector<Real> fitness(shape.laneCount, -1.0);
          laneFitness(plan, lanesOf(vectors, shape.laneCount), shape.scoredLanes, fitness, scratch,
                      set);
          for (std::size_t p = 0; p < shape.scoredLanes; ++p) {
            EXPECT_EQ(bitsOf(fitness[p]), bitsOf(planFitness(plan, vectors[p])))
                << list.name << " vector " << first + p << " of " << shape.laneCount;
          }
        }
      }
    }
  }
  // Nine lanes are asked of an array holding eight. The output has 16 slots, so the lane count is
  // the only thing that falls short.
  LaneFitnessScratch scratch;
  std::vector<Real> fitness(16);
  EXPECT_EQ(failureOf([&] {
              laneFitness(*planObjective(fCasesTrain()), lanesOf({}, 8), 9, fitness, scratch);
            }),
            "laneFitness: fewer lanes than asked to score");
}

}  // namespace
}  // namespace classifier
