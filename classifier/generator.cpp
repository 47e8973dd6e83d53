#include "generator.h"

#include <utility>

namespace classifier {
namespace {

// The two component generators. Each step multiplies modulo a prime, using
// Schrage's split (modulus = multiplier * quotient + remainder) so that no
// intermediate product leaves 32 bits.
constexpr std::int64_t modulus1 = 2147483563;
constexpr std::int64_t multiplier1 = 40014;
constexpr std::int64_t quotient1 = 53668;
constexpr std::int64_t remainder1 = 12211;
static_assert(multiplier1 * quotient1 + remainder1 == modulus1);

constexpr std::int64_t modulus2 = 2147483399;
constexpr std::int64_t multiplier2 = 40692;
constexpr std::int64_t quotient2 = 52774;
constexpr std::int64_t remainder2 = 3791;
static_assert(multiplier2 * quotient2 + remainder2 == modulus2);

constexpr std::int64_t largestS1 = modulus1 - 1;
constexpr std::int64_t largestS2 = modulus2 - 1;

// multiplier * state mod modulus, for 1 <= state < modulus.
std::int64_t multiplyModulo(std::int64_t state, std::int64_t multiplier, std::int64_t quotient,
                            std::int64_t remainder, std::int64_t modulus) {
  const std::int64_t high = state / quotient;
  const std::int64_t product = multiplier * (state - high * quotient) - high * remainder;
  return product < 0 ? product + modulus : product;
}

// Outputs range over 1 ..= outputBase; a draw reads three as digits in that base.
constexpr std::int64_t outputBase = modulus1 - 1;
constexpr std::uint64_t mantissaMask = (std::uint64_t{1} << 53) - 1;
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
  const std::int64_t a = multiplyModulo(generator.s1, multiplier1, quotient1, remainder1, modulus1);
  const std::int64_t b = multiplyModulo(generator.s2, multiplier2, quotient2, remainder2, modulus2);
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
  const Real coefficient = static_cast<Real>(value & mantissaMask) / twoToThe53;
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
