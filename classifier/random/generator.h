// L'Ecuyer's 1988 combined multiplicative linear congruential generator, as
// plain values, and the endless re-readable streams of uniform draws on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/types.h"

namespace classifier {

// One component of a step: multiplier * state mod modulus, with Schrage's split
// modulus = multiplier * quotient + remainder, so that for 1 <= state < modulus
// no intermediate leaves 31 bits.
struct GeneratorComponent {
  std::int32_t multiplier;
  std::int32_t quotient;
  std::int32_t remainder;
  std::int32_t modulus;
};

constexpr bool splitsTheModulus(const GeneratorComponent& component) {
  return std::int64_t{component.multiplier} * component.quotient + component.remainder ==
             component.modulus &&
         component.remainder < component.quotient;
}

inline constexpr GeneratorComponent firstComponent{40014, 53668, 12211, 2147483563};
inline constexpr GeneratorComponent secondComponent{40692, 52774, 3791, 2147483399};
static_assert(splitsTheModulus(firstComponent) && splitsTheModulus(secondComponent));

// Outputs are 1 ..= outputBase; a draw reads three of them as base-outputBase
// digits, of which only the low 53 bits count.
inline constexpr std::int32_t outputBase = firstComponent.modulus - 1;
inline constexpr std::uint64_t drawBitsMask = (std::uint64_t{1} << 53) - 1;

struct Generator {
  std::int64_t s1;  // 1 ..= 2147483562
  std::int64_t s2;  // 1 ..= 2147483398
  friend bool operator==(const Generator&, const Generator&) = default;
};

struct GeneratorStep {
  std::int64_t output;  // 1 ..= 2147483562
  Generator next;
};

Generator seedGenerator(std::int32_t seed);
GeneratorStep nextStep(Generator generator);
// (first, second); the program keeps the first.
std::pair<Generator, Generator> splitGenerator(Generator generator);

struct UniformDraw {
  Real value;
  Generator next;  // the generator the following draw starts from
};

// One draw over [lo, hi] (swapped if lo > hi): three generator steps.
UniformDraw uniformDraw(Generator generator, Real lo, Real hi);

// The endless stream of draws of one generator over one range. Reading never
// consumes: draw i is the same for every reader. Each draw is produced once
// and kept; copies of a stream share what has been produced.
class UniformStream {
 public:
  UniformStream(Generator generator, Real lo, Real hi);

  Real operator[](std::size_t index) const;

 private:
  struct State {
    Generator next;  // where the first draw not yet produced starts
    Real lo;
    Real hi;
    std::vector<Real> draws;
  };
  // Produces the draws up to `index` and returns draw `index`.
  Real produceThrough(std::size_t index) const;

  std::shared_ptr<State> state_;
};

// Inline so that reading a draw already produced is a bounds check and a load.
inline Real UniformStream::operator[](std::size_t index) const {
  const std::vector<Real>& draws = state_->draws;
  if (index < draws.size()) [[likely]] {
    return draws[index];
  }
  return produceThrough(index);
}

UniformStream uniformStream(Generator generator, Real lo, Real hi);

}  // namespace classifier
