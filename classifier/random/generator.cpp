#include "random/generator.h"

#include <utility>

namespace classifier {
namespace {

constexpr std::int64_t modulus1 = 2147483563;
constexpr std::int64_t modulus2 = 2147483399;
constexpr std::int64_t largestS1 = modulus1 - 1;
constexpr std::int64_t largestS2 = modulus2 - 1;

// Word by word, each modulo its own modulus. The products have at most 62 bits.
constexpr Generator multiply(Generator a, Generator b) {
  return Generator{a.s1 * b.s1 % modulus1, a.s2 * b.s2 % modulus2};
}

// A step multiplies the state by oneStep, so its powers take several steps at once.
constexpr Generator oneStep{40014, 40692};
constexpr Generator twoSteps = multiply(oneStep, oneStep);
constexpr Generator threeSteps = multiply(twoSteps, oneStep);

// Outputs run from 1 to outputBase. A draw reads three of them as the digits of a number in that
// base, of which only the low 53 bits count.
constexpr std::int64_t outputBase = largestS1;
constexpr std::uint64_t drawBitsMask = (std::uint64_t{1} << 53) - 1;
constexpr Real twoToThe53 = 9007199254740992.0;

GeneratorStep advance(Generator generator, Generator steps) {
  const Generator next = multiply(generator, steps);
  const std::int64_t difference = next.s1 - next.s2;
  return GeneratorStep{difference < 1 ? difference + outputBase : difference, next};
}

}  // namespace

Generator seedGenerator(std::int32_t seed) {
  // Only the low 31 bits count: -5 seeds the same generator as 2147483643.
  const std::int64_t cleared =
      static_cast<std::int64_t>(static_cast<std::uint32_t>(seed) & 0x7FFFFFFFu);
  const std::int64_t quotient = cleared / largestS1;
  return Generator{cleared % largestS1 + 1, quotient % largestS2 + 1};
}

GeneratorStep nextStep(Generator generator) { return advance(generator, oneStep); }

std::pair<Generator, Generator> splitGenerator(Generator generator) {
  const Generator stepped = nextStep(generator).next;
  const std::int64_t up = generator.s1 == largestS1 ? 1 : generator.s1 + 1;
  const std::int64_t down = generator.s2 == 1 ? largestS2 : generator.s2 - 1;
  return {Generator{up, stepped.s2}, Generator{stepped.s1, down}};
}

UniformDraw uniformDraw(Generator generator, Real lo, Real hi) {
  // All three start from the same state, so that none has to wait for another.
  const GeneratorStep first = advance(generator, oneStep);
  const GeneratorStep second = advance(generator, twoSteps);
  const GeneratorStep third = advance(generator, threeSteps);
  // The number has 93 bits; only the low 53 matter, so wrapping is harmless.
  std::uint64_t value = 0;
  for (const std::int64_t output : {first.output, second.output, third.output}) {
    value = value * outputBase + static_cast<std::uint64_t>(output - 1);
  }
  const Real coefficient = static_cast<Real>(value & drawBitsMask) / twoToThe53;
  if (lo > hi) {
    std::swap(lo, hi);
  }
  // Halving first keeps hi - lo from overflowing on extreme ranges.
  const Real halfLo = 0.5 * lo;
  const Real halfHi = 0.5 * hi;
  const Real halfWidth = halfHi - halfLo;
  const Real offset = coefficient * halfWidth;
  const Real halfDraw = halfLo + offset;
  return UniformDraw{2.0 * halfDraw, third.next};
}

std::span<const Real> UniformStream::first(std::size_t count) const {
  if (const std::size_t produced = draws_.size(); produced < count) {
    draws_.resize(count);
    // Local copies stay in registers through the loop.
    const Range range = range_;
    Generator generator = next_;
    for (Real& value : std::span(draws_).subspan(produced)) {
      const UniformDraw draw = uniformDraw(generator, range.lo, range.hi);
      value = draw.value;
      generator = draw.next;
    }
    next_ = generator;
  }
  return std::span(draws_).first(count);
}

UniformStream uniformStream(Generator generator, Real lo, Real hi) {
  return UniformStream(generator, lo, hi);
}

}  // namespace classifier
