// fitnessFunction with less work: a case list compiled once into a trie of its
// non-zero inputs, and scored for one weight vector or for many side by side.
//
// Why it gives the same bits: the score of category c is
//   ((+0.0 + x0 * w0) + x1 * w1) + ... + x15 * w15   (w = weights 16c ..= 16c + 15).
// With a finite weight, a zero input gives a product of +0.0 or -0.0, and
// adding a zero leaves any running sum that started at +0.0 unchanged (a sum
// that started at +0.0 is never -0.0). So only the non-zero inputs need adding,
// still in input order, and cases that share their leading non-zero inputs
// share those partial sums. Counts are whole numbers, added exactly, so equal
// cases can be counted once and weighted by how often they occur.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/types.h"
#include "swarm/simd_lanes.h"

namespace classifier {

// Weight vectors side by side, in blocks of blockLanes lanes: weight j of lane
// p is at laneIndex(j, p). Within a block, the lanes of one weight are
// contiguous and one weight's rows of the seven categories are equally spaced.
inline constexpr std::size_t blockLanes = 2 * realLanes;
inline constexpr std::size_t blockSize = static_cast<std::size_t>(weightCount) * blockLanes;

constexpr std::size_t laneIndex(std::size_t weight, std::size_t lane) {
  return lane / blockLanes * blockSize + weight * blockLanes + lane % blockLanes;
}

// One non-zero input value at one input position.
struct ObjectiveTerm {
  std::uint32_t input;
  Real value;
  // Where laneFitness finds the term's row for category 1 in a block: among
  // the weights for an input of 1 (1.0 * w is w), else among the products.
  bool product;
  std::uint32_t rowOffset;
};

// A node extends its parent's seven partial sums by its term's products.
struct ObjectiveNode {
  std::uint32_t parent;
  std::uint32_t term;
  bool keepsSums;  // whether a later child or a row reads this node's sums again
};

// The cases whose last non-zero input ends at `node` and whose true category
// has score index `reference`.
struct ObjectiveRow {
  std::uint32_t node;
  std::uint32_t reference;
  Real multiplicity;
};

// Node 0 is the root, where every partial sum is +0.0. The nodes are in
// depth-first order: a node's parent is the node before it, or one that keeps
// its sums.
struct ObjectivePlan {
  std::vector<ObjectiveTerm> terms;
  std::vector<ObjectiveNode> nodes;
  std::vector<ObjectiveRow> rows;
};

// The plan of a case list, or nullopt when some case is not of 16 inputs with
// a true category of at least 1 (the literal function then decides, failures
// included).
std::optional<ObjectivePlan> planObjective(std::span<const Case> cases);

// Whether the plan may score these weights: 112 of them, all finite.
bool planApplies(std::span<const Real> weights);

// fitnessFunction(weights, cases) for the cases of the plan; planApplies(weights).
Real planFitness(const ObjectivePlan& plan, std::span<const Real> weights);

// A case list with its plan, if it has one.
struct FastObjective {
  std::span<const Case> cases;
  std::optional<ObjectivePlan> plan;
};

FastObjective makeFastObjective(std::span<const Case> cases);

// Equal to fitnessFunction(weights, objective.cases) for all weights: the plan
// where it applies, the literal function elsewhere.
Real fastFitness(const FastObjective& objective, std::span<const Real> weights);

// Working memory of laneFitness, kept between calls.
struct LaneFitnessScratch {
  std::vector<Real> products;
  std::vector<Real> sums;
};

// fitness[p] = planFitness(plan, weights of lane p) for the lanes p below
// scoredLanes, rounded up to a whole block. Every lane's weights must be finite.
void laneFitness(const ObjectivePlan& plan, std::span<const Real> positions,
                 std::size_t scoredLanes, std::span<Real> fitness, LaneFitnessScratch& scratch,
                 InstructionSet instructionSet = bestInstructionSet());

}  // namespace classifier
