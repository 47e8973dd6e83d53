// L'Ecuyer's 1988 combined multiplicative linear congruential generator, as
// plain values, and the endless re-readable streams of uniform draws on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/types.h"

namespace classifier {

struct Generator {
  std::int64_t s1;  // 1 to 2147483562
  std::int64_t s2;  // 1 to 2147483398
  friend bool operator==(const Generator&, const Generator&) = default;
};

struct GeneratorStep {
  std::int64_t output;  // 1 to 2147483562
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
// consumes: draw i is the same for every reader. Each draw is produced when it
// is first read, and kept.
class UniformStream {
 public:
  UniformStream(Generator generator, Real lo, Real hi) : range_{lo, hi}, next_(generator) {}

  // The first `count` draws. The span is valid until the stream is read further.
  std::span<const Real> first(std::size_t count) const;
  Real operator[](std::size_t index) const { return first(index + 1).back(); }

 private:
  Range range_;
  mutable std::vector<Real> draws_;
  mutable Generator next_;  // where the first draw not yet produced starts
};

UniformStream uniformStream(Generator generator, Real lo, Real hi);

}  // namespace classifier
