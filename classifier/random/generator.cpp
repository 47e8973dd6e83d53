#include "random/generator.h"

#include <utility>

namespace classifier {
namespace {

constexpr std::int64_t largestS1 = firstComponent.modulus - 1;
constexpr std::int64_t largestS2 = secondComponent.modulus - 1;

std::int64_t multiplyModulo(std::int64_t state, const GeneratorComponent& component) {
  const std::int64_t high = state / component.quotient;
  const std::int64_t product =
      component.multiplier * (state - high * component.quotient) - high * component.remainder;
  return product < 0 ? product + component.modulus : product;
}

constexpr Real twoToThe53 = 9007199254740992.0;

}  // namespace

Generator seedGenerator(std::int32_t seed) {
  // Only the low 31 bits count: -5 seeds the same generator as 2147483643.
  const std::int64_t cleared =
      static_cast<std::int64_t>(static_cast<std::uint32_t>(seed) & 0x7FFFFFFFu);
  const std::int64_t quotient = cleared / largestS1;
  return Generator{cleared % largestS1 + 1, quotient % largestS2 + 1};
}

GeneratorStep nextStep(Generator generator) {
  const std::int64_t a = multiplyModulo(generator.s1, firstComponent);
  const std::int64_t b = multiplyModulo(generator.s2, secondComponent);
  const std::int64_t difference = a - b;
  const std::int64_t output = difference < 1 ? difference + outputBase : difference;
  return GeneratorStep{output, Generator{a, b}};
}

std::pair<Generator, Generator> splitGenerator(Generator generator) {
  const Generator stepped = nextStep(generator).next;
  const std::int64_t up = generator.s1 == largestS1 ? 1 : generator.s1 + 1;
  const std::int64_t down = generator.s2 == 1 ? largestS2 : generator.s2 - 1;
  return {Generator{up, stepped.s2}, Generator{stepped.s1, down}};
}

UniformDraw uniformDraw(Generator generator, Real lo, Real hi) {
  // The 93-bit value of three outputs; only its low 53 bits matter, so wrapping is harmless.
  constexpr auto base = static_cast<std::uint64_t>(outputBase);
  std::uint64_t value = 0;
  for (int step = 0; step < 3; ++step) {
    const GeneratorStep taken = nextStep(generator);
    value = value * base + static_cast<std::uint64_t>(taken.output - 1);
    generator = taken.next;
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
  return UniformDraw{2.0 * halfDraw, generator};
}

UniformStream::UniformStream(Generator generator, Real lo, Real hi)
    : state_(std::make_shared<State>(State{generator, lo, hi, {}})) {}

Real UniformStream::produceThrough(std::size_t index) const {
  State& state = *state_;
  while (state.draws.size() <= index) {
    const UniformDraw draw = uniformDraw(state.next, state.lo, state.hi);
    state.draws.push_back(draw.value);
    state.next = draw.next;
  }
  return state.draws[index];
}

UniformStream uniformStream(Generator generator, Real lo, Real hi) {
  return UniformStream(generator, lo, hi);
}

}  // namespace classifier
