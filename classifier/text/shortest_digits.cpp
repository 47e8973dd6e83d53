#include "text/shortest_digits.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "text/natural.h"

namespace classifier {
namespace {

// What is left of a value, and the distances to its two midpoints, as fractions of `scale`.
struct Fractions {
  Natural remainder;
  Natural below;
  Natural above;
  Natural scale;

  // Multiplies all three by base^exponent.
  void multiply(std::uint64_t base, int exponent) {
    if (exponent < 0) return scale.multiplyByPower(base, -exponent);
    for (Natural* numerator : {&remainder, &below, &above}) {
      numerator->multiplyByPower(base, exponent);
    }
  }

  // Whether taking the remainder as 0, or as 1, stays strictly between the midpoints.
  bool canRoundDown() const { return remainder < below; }
  bool canRoundUp() const { return remainder + above > scale; }
};

Fractions fractionsOf(Real value) {
  constexpr int fractionBits = 52;
  constexpr std::uint64_t hiddenBit = std::uint64_t{1} << fractionBits;
  constexpr int exponentBias = 1023 + fractionBits;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t fraction = bits & (hiddenBit - 1);
  const int biased = static_cast<int>(bits >> fractionBits);
  const bool subnormal = biased == 0;
  const std::uint64_t significand = subnormal ? fraction : fraction | hiddenBit;
  // Counted in quarters of the last place, because the double below a power of two is only half
  // as far away as the one above.
  const bool nearerBelow = fraction == 0 && biased > 1;
  Fractions fractions{Natural(4 * significand), Natural(nearerBelow ? 1 : 2), Natural(2),
                      Natural(4)};
  fractions.multiply(2, (subnormal ? 1 : biased) - exponentBias);
  return fractions;
}

}  // namespace

// The free-format digit generation of Steele and White, in exact arithmetic.
DecimalDigits shortestDigits(Real value) {
  // Divide by the least power of ten that is not below the upper midpoint. The logarithm only
  // gives a start that is not too high, so its accuracy does not matter.
  Fractions rest = fractionsOf(value);
  int power = static_cast<int>(std::floor(std::log10(value)));
  rest.multiply(10, -power);
  for (; rest.canRoundUp(); ++power) rest.scale *= 10;

  std::string digits;
  for (;;) {
    rest.remainder *= 10;
    rest.below *= 10;
    rest.above *= 10;
    char digit = '0';
    for (; rest.remainder >= rest.scale; ++digit) rest.remainder -= rest.scale;
    const bool down = rest.canRoundDown();
    const bool up = rest.canRoundUp();
    // Never past 9: the digit before could then have been rounded up.
    if (up && (!down || rest.remainder + rest.remainder >= rest.scale)) ++digit;
    digits += digit;
    if (down || up) return DecimalDigits{digits, power - 1};
  }
}

}  // namespace classifier
