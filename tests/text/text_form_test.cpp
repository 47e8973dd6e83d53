#include "text/text_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace classifier {
namespace {

constexpr Real infinity = std::numeric_limits<Real>::infinity();
constexpr Integer leastInteger = std::numeric_limits<Integer>::min();
constexpr Integer greatestInteger = std::numeric_limits<Integer>::max();

// Midpoints between neighbouring doubles need 55 bits; long double holds them exactly.
static_assert(std::numeric_limits<long double>::digits >= 64);

struct RealCase {
  Real value;
  std::string text;
};

std::string precise(Real value) {
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

void expectTexts(const std::vector<RealCase>& cases) {
  for (const RealCase& expected : cases) {
    EXPECT_EQ(showReal(expected.value), expected.text) << "for " << precise(expected.value);
  }
}

TEST(text_form, integersInPlainDecimal) {
  const std::vector<std::pair<Integer, std::string>> cases = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {100, "100"},
      {-1234567890123, "-1234567890123"},
      {greatestInteger, "9223372036854775807"},
      {leastInteger, "-9223372036854775808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(showInteger(value), text);
}

TEST(text_form, nanInfinitiesZeroesAndSigns) {
  expectTexts({
      {std::numeric_limits<Real>::quiet_NaN(), "NaN"},
      {std::copysign(std::numeric_limits<Real>::quiet_NaN(), -1.0), "NaN"},
      {infinity, "Infinity"},
      {-infinity, "-Infinity"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-1.5, "-1.5"},
      {-1.0e23, "-9.999999999999999e22"},
  });
}

TEST(text_form, plainFormFromOneTenthToBelowTenMillion) {
  expectTexts({
      {0.1, "0.1"},
      {0.5, "0.5"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {1200000.0, "1200000.0"},
      {9999999.0, "9999999.0"},
      {std::nextafter(1.0e7, 0.0), "9999999.999999998"},
      {123.456, "123.456"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.73 * 30.0, "21.9"},
  });
}

TEST(text_form, exponentFormOutsideThePlainRange) {
  expectTexts({
      {std::nextafter(0.1, 0.0), "9.999999999999999e-2"},
      {0.09, "9.0e-2"},
      {0.002, "2.0e-3"},
      {1.25e-5, "1.25e-5"},
      {1.0e7, "1.0e7"},
      {4.0e15, "4.0e15"},
      {1.0e22, "1.0e22"},
      {std::ldexp(1.0, 54), "1.8014398509481984e16"},
      {std::ldexp(1.0, -1019), "1.7800590868057611e-307"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {std::nextafter(2.2250738585072014e-308, 0.0), "2.225073858507201e-308"},
      {5.0e-324, "5.0e-324"},
  });
}

// Both decimals sit exactly on a midpoint and read back only by the reader's tie rule.
TEST(text_form, midpointsThemselvesAreExcluded) {
  expectTexts({
      {1.0e23, "9.999999999999999e22"},
      {8.41e21, "8.409999999999999e21"},
  });
}

// Exactly halfway between two candidates of 17 digits: the rounded-up one, whatever the
// parity of the last digit.
TEST(text_form, exactTiesTakeTheRoundedUpDigits) {
  expectTexts({
      {1125899906842624.25, "1.1258999068426243e15"},
      {1125899906842624.75, "1.1258999068426248e15"},
      {1748835199579653.25, "1.7488351995796533e15"},
  });
}

TEST(text_form, pairsAndLists) {
  EXPECT_EQ(showPair(3, 10), "(3,10)");
  EXPECT_EQ(showPair(-1, leastInteger), "(-1,-9223372036854775808)");
  EXPECT_EQ(showHitPair({25, 30}), "(25,30)");
  EXPECT_EQ(showReals({}), "[]");
  const std::vector<Real> one = {0.5};
  EXPECT_EQ(showReals(one), "[0.5]");
  const std::vector<Real> several = {1.0, -2.5e-3, 1.0e23, std::numeric_limits<Real>::quiet_NaN()};
  EXPECT_EQ(showReals(several), "[1.0,-2.5e-3,9.999999999999999e22,NaN]");
}

// ---- Independent checks of the digit rule, for the property tests below.

// significand * 10^exponent.
struct Decimal {
  std::uint64_t significand;
  int exponent;
};

// Reads a text of the program or of printf's %e; the digits are kept as written.
Decimal parseDecimal(std::string_view text) {
  Decimal decimal{0, 0};
  bool afterPoint = false;
  std::size_t index = 0;
  for (; index < text.size() && text[index] != 'e'; ++index) {
    if (text[index] == '.') {
      afterPoint = true;
      continue;
    }
    decimal.significand = decimal.significand * 10 + static_cast<std::uint64_t>(text[index] - '0');
    if (afterPoint) --decimal.exponent;
  }
  if (index < text.size()) decimal.exponent += std::stoi(std::string(text.substr(index + 1)));
  return decimal;
}

Decimal withoutTrailingZeros(Decimal decimal) {
  while (decimal.significand != 0 && decimal.significand % 10 == 0) {
    decimal.significand /= 10;
    ++decimal.exponent;
  }
  return decimal;
}

int digitCount(std::uint64_t significand) {
  int count = 1;
  for (; significand >= 10; significand /= 10) ++count;
  return count;
}

std::string textOf(Decimal decimal) {
  return std::to_string(decimal.significand) + "e" + std::to_string(decimal.exponent);
}

bool sameValue(Decimal left, Decimal right) {
  left = withoutTrailingZeros(left);
  right = withoutTrailingZeros(right);
  return left.significand == right.significand && left.exponent == right.exponent;
}

// The significand written at a finer exponent, if it still fits.
std::optional<std::uint64_t> significandAt(Decimal decimal, int exponent) {
  constexpr std::uint64_t scalable = std::numeric_limits<std::uint64_t>::max() / 10;
  for (; decimal.exponent > exponent; --decimal.exponent) {
    if (decimal.significand > scalable) return std::nullopt;
    decimal.significand *= 10;
  }
  return decimal.significand;
}

bool oneUnitApart(Decimal left, Decimal right) {
  left = withoutTrailingZeros(left);
  right = withoutTrailingZeros(right);
  const int finer = std::min(left.exponent, right.exponent);
  const std::optional<std::uint64_t> leftAt = significandAt(left, finer);
  const std::optional<std::uint64_t> rightAt = significandAt(right, finer);
  return leftAt && rightAt && std::max(*leftAt, *rightAt) - std::min(*leftAt, *rightAt) == 1;
}

bool sameBits(Real left, Real right) {
  return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
}

// The program's own text goes through strtod; the many candidate strings through the
// faster from_chars.
bool textReadsBackTo(const std::string& text, Real value) {
  return sameBits(std::strtod(text.c_str(), nullptr), value);
}

bool readsBackTo(Decimal decimal, Real value) {
  constexpr std::size_t significandRoom = 24;
  std::array<char, 2 * significandRoom> text{};
  char* end = std::to_chars(text.data(), text.data() + significandRoom, decimal.significand).ptr;
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size(), decimal.exponent).ptr;
  Real read = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, read);
  return error == std::errc{} && stop == end && sameBits(read, value);
}

std::uint64_t powerOfTen(int count) {
  std::uint64_t power = 1;
  for (int step = 0; step < count; ++step) power *= 10;
  return power;
}

// The value correctly rounded to `digits` significant digits, by printf.
Decimal roundedTo(Real value, int digits) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*e", digits - 1, value);
  return parseDecimal(text.data());
}

// Whole numbers of any size, least significant limb first; only equality is needed.
using Natural = std::vector<std::uint32_t>;

void multiplySmall(Natural& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) number.push_back(static_cast<std::uint32_t>(carry));
}

void multiplyPowerOfTen(Natural& number, int count) {
  for (int step = 0; step < count; ++step) multiplySmall(number, 10);
}

void multiplyPowerOfTwo(Natural& number, int count) {
  constexpr int chunkBits = 31;
  for (; count >= chunkBits; count -= chunkBits) {
    multiplySmall(number, std::uint32_t{1} << chunkBits);
  }
  multiplySmall(number, std::uint32_t{1} << count);
}

Natural naturalOf(std::uint64_t value) {
  Natural number = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  while (!number.empty() && number.back() == 0) number.pop_back();
  return number;
}

// A decimal equal to a dyadic with a 64-bit significand has 5^|exponent| below 2^64, and
// for a negative exponent that power divides its significand.
bool mayBeDyadic(Decimal decimal) {
  constexpr int greatestFivePower = 27;
  if (std::abs(decimal.exponent) > greatestFivePower) return false;
  std::uint64_t fivePower = 1;
  for (int step = 0; step < -decimal.exponent; ++step) fivePower *= 5;
  return decimal.significand % fivePower == 0;
}

// decimal == dyadic, exactly; the dyadic is a long double with at most 64 bits.
bool equalsExactly(Decimal decimal, long double dyadic) {
  if (!mayBeDyadic(decimal)) return false;
  int binaryExponent = 0;
  const long double fraction = std::frexp(dyadic, &binaryExponent);
  constexpr int significandBits = 64;
  const auto dyadicSignificand = static_cast<std::uint64_t>(std::ldexp(fraction, significandBits));
  binaryExponent -= significandBits;
  Natural left = naturalOf(decimal.significand);
  Natural right = naturalOf(dyadicSignificand);
  multiplyPowerOfTen(decimal.exponent >= 0 ? left : right, std::abs(decimal.exponent));
  multiplyPowerOfTwo(binaryExponent >= 0 ? right : left, std::abs(binaryExponent));
  return left == right;
}

// The midpoints to the neighbouring doubles, from the neighbours themselves.
std::pair<long double, long double> midpointsOf(Real magnitude) {
  const long double value = magnitude;
  const long double below = std::nextafter(magnitude, 0.0);
  const Real above = std::nextafter(magnitude, infinity);
  const long double upper = std::isinf(above) ? value + (value - below) / 2 : (value + above) / 2;
  return {(value + below) / 2, upper};
}

bool isOnMidpoint(Decimal decimal, Real magnitude) {
  const auto [lower, upper] = midpointsOf(magnitude);
  return equalsExactly(decimal, lower) || equalsExactly(decimal, upper);
}

bool isStrictlyBetweenMidpoints(Decimal decimal, Real magnitude) {
  return decimal.significand != 0 && readsBackTo(decimal, magnitude) &&
         !isOnMidpoint(decimal, magnitude);
}

// Every string one digit shorter that could be the truncated or the rounded-up one, from
// the nearest string of `length` digits (the value is within half its last unit), with
// the nines below in case that rounding carried into a new leading digit.
std::vector<Decimal> shorterCandidates(Decimal nearest, int length) {
  if (length == 1) return {};
  const std::uint64_t coarse = nearest.significand / 10;
  const int position = nearest.exponent + 1;
  std::vector<Decimal> candidates = {
      {coarse - 1, position}, {coarse, position}, {coarse + 1, position}};
  const std::uint64_t leadingOne = powerOfTen(length - 1);
  if (nearest.significand == leadingOne) candidates.push_back({leadingOne - 1, nearest.exponent});
  return candidates;
}

// printf's nearest, or the one a unit above when the value sits exactly half a unit above
// it: printf breaks that tie to even, the program rounds up.
Decimal preferredCandidate(Decimal nearest, Real magnitude) {
  const Decimal halfUnitAbove{(2 * nearest.significand + 1) * 5, nearest.exponent - 1};
  if (!equalsExactly(halfUnitAbove, magnitude)) return nearest;
  return {nearest.significand + 1, nearest.exponent};
}

// The text lies strictly between the midpoints, no string one digit shorter does, and of
// its own length it is the nearer candidate, the rounded-up one on a tie.
testing::AssertionResult isShortestAndNearest(Real magnitude) {
  const std::string text = showReal(magnitude);
  const Decimal shown = withoutTrailingZeros(parseDecimal(text));
  if (!textReadsBackTo(text, magnitude) || isOnMidpoint(shown, magnitude)) {
    return testing::AssertionFailure() << text << " is not strictly inside " << precise(magnitude);
  }
  const int length = digitCount(shown.significand);
  const Decimal nearest = roundedTo(magnitude, length);
  for (const Decimal& shorter : shorterCandidates(nearest, length)) {
    if (isStrictlyBetweenMidpoints(shorter, magnitude)) {
      return testing::AssertionFailure()
             << textOf(shorter) << " is shorter than " << text << " for " << precise(magnitude);
    }
  }
  const Decimal preferred = preferredCandidate(nearest, magnitude);
  if (sameValue(preferred, shown)) return testing::AssertionSuccess();
  if (isStrictlyBetweenMidpoints(preferred, magnitude) || !oneUnitApart(preferred, shown)) {
    return testing::AssertionFailure()
           << textOf(preferred) << " is preferred to " << text << " for " << precise(magnitude);
  }
  return testing::AssertionSuccess();
}

TEST(text_form, randomPatternsOfEveryExponentAreShortestAndNearest) {
  constexpr int patternCount = 300'000;
  std::mt19937_64 generator(0x7e17f0);
  for (int pattern = 0; pattern < patternCount; ++pattern) {
    const Real value = std::fabs(std::bit_cast<Real>(generator()));
    if (!std::isfinite(value) || value == 0) continue;
    ASSERT_TRUE(isShortestAndNearest(value));
  }
}

// Below a power of two the neighbour is half as far, so the lower midpoint is nearer.
TEST(text_form, everyPowerOfTwoIsShortestAndNearest) {
  constexpr int leastPower = -1074;
  constexpr int greatestPower = 1023;
  for (int power = leastPower; power <= greatestPower; ++power) {
    ASSERT_TRUE(isShortestAndNearest(std::ldexp(1.0, power))) << "2^" << power;
  }
}

// Values read from short decimals have short texts, which random patterns never reach.
TEST(text_form, shortDecimalsComeBackNoLonger) {
  constexpr int decimalCount = 50'000;
  constexpr int widestSignificand = 6;
  std::mt19937_64 generator(0x5d0c);
  std::uniform_int_distribution<int> lengths(1, widestSignificand);
  std::uniform_int_distribution<int> exponents(-330, 305);
  for (int drawn = 0; drawn < decimalCount; ++drawn) {
    const std::uint64_t power = powerOfTen(lengths(generator));
    const Decimal source{std::uniform_int_distribution<std::uint64_t>(1, power - 1)(generator),
                         exponents(generator)};
    const Real value = std::strtod(textOf(source).c_str(), nullptr);
    if (value == 0 || std::isinf(value)) continue;
    ASSERT_TRUE(isShortestAndNearest(value));
    const Decimal shown = withoutTrailingZeros(parseDecimal(showReal(value)));
    const bool noLonger =
        digitCount(shown.significand) <= digitCount(withoutTrailingZeros(source).significand);
    EXPECT_TRUE(noLonger || isOnMidpoint(source, value))
        << showReal(value) << " is longer than " << textOf(source);
  }
}

// Large integers with short decimal forms that fall exactly on a midpoint, like 1e23 and
// 8.41e21: the reader gives the even side, and neither side may print the midpoint. Three
// digits times 10^18 to 10^23 is where such decimals have the 54-bit odd part a midpoint
// needs.
TEST(text_form, shortDecimalMidpointsNeverPrint) {
  constexpr std::uint64_t significandEnd = 1'000;
  constexpr int leastExponent = 18;
  constexpr int greatestExponent = 23;
  constexpr int leastMidpointCount = 100;
  int midpointCount = 0;
  for (std::uint64_t significand = 1; significand < significandEnd; ++significand) {
    if (significand % 10 == 0) continue;
    for (int exponent = leastExponent; exponent <= greatestExponent; ++exponent) {
      const Decimal midpoint{significand, exponent};
      const Real even = std::strtod(textOf(midpoint).c_str(), nullptr);
      if (!isOnMidpoint(midpoint, even)) continue;
      ++midpointCount;
      const bool aboveEven = std::strtold(textOf(midpoint).c_str(), nullptr) > even;
      const Real odd = std::nextafter(even, aboveEven ? infinity : 0.0);
      for (const Real side : {even, odd}) {
        ASSERT_TRUE(isShortestAndNearest(side));
        EXPECT_FALSE(sameValue(parseDecimal(showReal(side)), midpoint)) << textOf(midpoint);
      }
    }
  }
  EXPECT_GE(midpointCount, leastMidpointCount);
}

}  // namespace
}  // namespace classifier
