#include "swarm/fast_objective.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <tuple>

#include "base/failure.h"
#include "model/category_scores.h"
#include "model/objective.h"

namespace classifier {
namespace {

// Beyond this many cases the literal function decides. Below it every index
// fits 32 bits, and every sum of counts (at most 6 per case) is exact.
constexpr std::size_t mostCases = std::size_t{1} << 24;

constexpr auto categories = static_cast<std::size_t>(categoryCount);
constexpr auto inputs = static_cast<std::size_t>(inputCount);
constexpr std::size_t vectorsPerBlock = blockLanes / realLanes;
// Weight 16c + j of a block is at j * blockLanes + c * categoryStride.
constexpr std::size_t categoryStride = inputs * blockLanes;
// The partial sums of one node for one block: category-major, then lanes.
constexpr std::size_t sumsPerNode = categories * blockLanes;

using Scores = std::array<Real, categories>;

// Builds the plan case by case; the maps find shared terms, nodes and rows.
struct PlanBuilder {
  ObjectivePlan plan{{}, {ObjectiveNode{0, 0, true}}, {}};
  std::map<std::tuple<std::uint32_t, std::uint64_t>, std::uint32_t> termIndex;
  std::map<std::tuple<std::uint32_t, std::uint32_t>, std::uint32_t> childIndex;
  std::map<std::tuple<std::uint32_t, std::uint32_t>, std::size_t> rowIndex;
  std::size_t productTerms = 0;

  std::uint32_t term(std::uint32_t input, Real value) {
    const auto key = std::make_tuple(input, std::bit_cast<std::uint64_t>(value));
    const auto [found, added] = termIndex.try_emplace(key, plan.terms.size());
    if (added) {
      plan.terms.push_back(placed(input, value));
    }
    return found->second;
  }

  // Products are laid out as the weights are, inputCount terms to a group.
  ObjectiveTerm placed(std::uint32_t input, Real value) {
    if (value == 1.0) {
      return ObjectiveTerm{input, value, false, static_cast<std::uint32_t>(input * blockLanes)};
    }
    const std::size_t slot = productTerms++;
    const std::size_t offset = slot / inputs * blockSize + slot % inputs * blockLanes;
    return ObjectiveTerm{input, value, true, static_cast<std::uint32_t>(offset)};
  }

  std::uint32_t child(std::uint32_t parent, std::uint32_t termIndexOfChild) {
    const auto key = std::make_tuple(parent, termIndexOfChild);
    const auto [found, added] = childIndex.try_emplace(key, plan.nodes.size());
    if (added) {
      plan.nodes.push_back(ObjectiveNode{parent, termIndexOfChild, false});
    }
    return found->second;
  }

  // The plan with its nodes renumbered in depth-first order, children in the
  // order the cases first reached them.
  ObjectivePlan finish() && {
    const std::size_t nodeCount = plan.nodes.size();
    std::vector<std::vector<std::uint32_t>> children(nodeCount);
    for (std::uint32_t n = 1; n < nodeCount; ++n) {
      children[plan.nodes[n].parent].push_back(n);
    }
    std::vector<bool> hasRows(nodeCount, false);
    for (const ObjectiveRow& row : plan.rows) {
      hasRows[row.node] = true;
    }
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> pending = {0};
    while (!pending.empty()) {
      const std::uint32_t n = pending.back();
      pending.pop_back();
      order.push_back(n);
      pending.insert(pending.end(), children[n].rbegin(), children[n].rend());
    }
    std::vector<std::uint32_t> renumbered(nodeCount);
    for (std::uint32_t position = 0; position < nodeCount; ++position) {
      renumbered[order[position]] = position;
    }
    ObjectivePlan ordered{std::move(plan.terms), {}, std::move(plan.rows)};
    for (const std::uint32_t n : order) {
      const ObjectiveNode& node = plan.nodes[n];
      ordered.nodes.push_back(
          ObjectiveNode{renumbered[node.parent], node.term, children[n].size() > 1 || hasRows[n]});
    }
    for (ObjectiveRow& row : ordered.rows) {
      row.node = renumbered[row.node];
    }
    return ordered;
  }

  void count(std::uint32_t node, std::uint32_t reference) {
    const auto [found, added] =
        rowIndex.try_emplace(std::make_tuple(node, reference), plan.rows.size());
    if (added) {
      plan.rows.push_back(ObjectiveRow{node, reference, 0.0});
    }
    plan.rows[found->second].multiplicity += 1.0;
  }
};

// outrankCount's reference score index, when outrankCount would not fail.
std::optional<std::uint32_t> referenceIndex(const Case& labelled) {
  if (labelled.inputs.size() != inputs || labelled.category.empty()) {
    return std::nullopt;
  }
  const Integer trueCategory = truncateCategory(labelled.category.front());
  if (trueCategory <= 0) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(referenceScoreIndex(trueCategory, categories));
}

// ---- The lane kernel, compiled once per instruction set ----

using BlockSums = RealLanes[categories][vectorsPerBlock];

[[gnu::always_inline]] inline void loadSums(BlockSums& sums, const Real* from) {
#pragma GCC unroll 16
  for (std::size_t c = 0; c < categories; ++c) {
#pragma GCC unroll 4
    for (std::size_t v = 0; v < vectorsPerBlock; ++v) {
      loadLanes(sums[c][v], from + c * blockLanes + v * realLanes);
    }
  }
}

[[gnu::always_inline]] inline void storeSums(Real* to, const BlockSums& sums) {
#pragma GCC unroll 16
  for (std::size_t c = 0; c < categories; ++c) {
#pragma GCC unroll 4
    for (std::size_t v = 0; v < vectorsPerBlock; ++v) {
      storeLanes(to + c * blockLanes + v * realLanes, sums[c][v]);
    }
  }
}

// The products of the terms whose input is not 1, for one block.
[[gnu::always_inline]] inline void multiplyTerms(std::span<const ObjectiveTerm> terms,
                                                 const Real* block, Real* products) {
  for (const ObjectiveTerm& term : terms) {
    if (!term.product) {
      continue;
    }
    const Real* weights = block + term.input * blockLanes;
    Real* into = products + term.rowOffset;
    for (std::size_t c = 0; c < categories; ++c) {
      for (std::size_t v = 0; v < vectorsPerBlock; ++v) {
        const std::size_t at = c * categoryStride + v * realLanes;
        RealLanes weight;
        loadLanes(weight, weights + at);
        const RealLanes product = term.value * weight;
        storeLanes(into + at, product);
      }
    }
  }
}

// Depth-first through the nodes with the running sums in registers: a node
// adds its term's row to its parent's sums, which are the running sums unless
// the walk has come back up to the parent, whose sums were kept.
[[gnu::always_inline]] inline void sumBlock(std::span<const ObjectiveTerm> terms,
                                            std::span<const ObjectiveNode> nodes, const Real* block,
                                            const Real* products, Real* sums) {
  BlockSums running = {};
  storeSums(sums, running);
  for (std::size_t n = 1; n < nodes.size(); ++n) {
    const ObjectiveNode& node = nodes[n];
    if (node.parent != n - 1) {
      loadSums(running, sums + node.parent * sumsPerNode);
    }
    const ObjectiveTerm& term = terms[node.term];
    const Real* row = (term.product ? products : block) + term.rowOffset;
#pragma GCC unroll 16
    for (std::size_t c = 0; c < categories; ++c) {
#pragma GCC unroll 4
      for (std::size_t v = 0; v < vectorsPerBlock; ++v) {
        RealLanes product;
        loadLanes(product, row + c * categoryStride + v * realLanes);
        running[c][v] = running[c][v] + product;
      }
    }
    if (node.keepsSums) {
      storeSums(sums + n * sumsPerNode, running);
    }
  }
}

// Sum over the rows of multiplicity * outranking count, one block of lanes.
// The sum is of whole numbers, exact in any order. The reference score is
// compared with itself too: never less than itself, it never counts; nor does
// NaN, with which every comparison is false.
[[gnu::always_inline]] inline void countBlock(std::span<const ObjectiveRow> rows, const Real* sums,
                                              Real* fitness) {
  const RealLanes zero = {};
  for (std::size_t v = 0; v < vectorsPerBlock; ++v) {
    RealLanes total = zero;
    for (const ObjectiveRow& row : rows) {
      const Real* scores = sums + row.node * sumsPerNode + v * realLanes;
      RealLanes reference;
      loadLanes(reference, scores + row.reference * blockLanes);
      RealLanes multiplicity;
      fillLanes(multiplicity, row.multiplicity);
#pragma GCC unroll 16
      for (std::size_t c = 0; c < categories; ++c) {
        RealLanes score;
        loadLanes(score, scores + c * blockLanes);
        total += reference > score ? multiplicity : zero;
      }
    }
    storeLanes(fitness + v * realLanes, total);
  }
}

[[gnu::always_inline]] inline void laneFitnessBody(const ObjectivePlan& plan, const Real* positions,
                                                   std::size_t blocks, Real* fitness,
                                                   LaneFitnessScratch& scratch) {
  scratch.products.resize(plan.terms.size() / inputs * blockSize + blockSize);
  scratch.sums.resize(plan.nodes.size() * sumsPerNode);
  // Taken once: the stores below could otherwise be taken to change the vectors.
  Real* const products = scratch.products.data();
  Real* const sums = scratch.sums.data();
  for (std::size_t b = 0; b < blocks; ++b) {
    const Real* block = positions + b * blockSize;
    multiplyTerms(plan.terms, block, products);
    sumBlock(plan.terms, plan.nodes, block, products, sums);
    countBlock(plan.rows, sums, fitness + b * blockLanes);
  }
}

[[gnu::target("avx2")]] void laneFitnessAvx2(const ObjectivePlan& plan, const Real* positions,
                                             std::size_t blocks, Real* fitness,
                                             LaneFitnessScratch& scratch) {
  laneFitnessBody(plan, positions, blocks, fitness, scratch);
}

void laneFitnessPortable(const ObjectivePlan& plan, const Real* positions, std::size_t blocks,
                         Real* fitness, LaneFitnessScratch& scratch) {
  laneFitnessBody(plan, positions, blocks, fitness, scratch);
}

}  // namespace

std::optional<ObjectivePlan> planObjective(std::span<const Case> cases) {
  if (cases.size() > mostCases) {
    return std::nullopt;
  }
  PlanBuilder builder;
  for (const Case& labelled : cases) {
    const std::optional<std::uint32_t> reference = referenceIndex(labelled);
    if (!reference) {
      return std::nullopt;
    }
    std::uint32_t node = 0;
    for (std::uint32_t input = 0; input < inputs; ++input) {
      const Real value = labelled.inputs[input];
      if (value != 0.0) {
        node = builder.child(node, builder.term(input, value));
      }
    }
    builder.count(node, *reference);
  }
  return std::move(builder).finish();
}

bool planApplies(std::span<const Real> weights) {
  return weights.size() == static_cast<std::size_t>(weightCount) &&
         std::all_of(weights.begin(), weights.end(), [](Real w) { return std::isfinite(w); });
}

Real planFitness(const ObjectivePlan& plan, std::span<const Real> weights) {
  std::vector<Scores> sums(plan.nodes.size());
  sums[0].fill(0.0);
  for (std::size_t n = 1; n < plan.nodes.size(); ++n) {
    const ObjectiveNode& node = plan.nodes[n];
    const ObjectiveTerm& term = plan.terms[node.term];
    for (std::size_t c = 0; c < categories; ++c) {
      sums[n][c] = sums[node.parent][c] + term.value * weights[c * inputs + term.input];
    }
  }
  Real total = 0.0;
  for (const ObjectiveRow& row : plan.rows) {
    total = total + row.multiplicity * countBelowReference(sums[row.node], row.reference);
  }
  return total;
}

FastObjective makeFastObjective(std::span<const Case> cases) {
  return FastObjective{cases, planObjective(cases)};
}

Real fastFitness(const FastObjective& objective, std::span<const Real> weights) {
  if (objective.plan && planApplies(weights)) {
    return planFitness(*objective.plan, weights);
  }
  return fitnessFunction(weights, objective.cases);
}

void laneFitness(const ObjectivePlan& plan, std::span<const Real> positions,
                 std::size_t scoredLanes, std::span<Real> fitness, LaneFitnessScratch& scratch,
                 InstructionSet instructionSet) {
  const std::size_t blocks = (scoredLanes + blockLanes - 1) / blockLanes;
  if (positions.size() < blocks * blockSize || fitness.size() < blocks * blockLanes) {
    throw Failure("laneFitness: fewer lanes than asked to score");
  }
  if (instructionSet == InstructionSet::avx2) {
    laneFitnessAvx2(plan, positions.data(), blocks, fitness.data(), scratch);
  } else {
    laneFitnessPortable(plan, positions.data(), blocks, fitness.data(), scratch);
  }
}

}  // namespace classifier
