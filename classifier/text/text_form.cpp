#include "text/text_form.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace classifier {

namespace {

constexpr int fractionBits = 52;
constexpr std::uint64_t hiddenBit = std::uint64_t{1} << fractionBits;
constexpr int exponentBias = 1023 + fractionBits;
constexpr int leastExponent = 1 - exponentBias;

// Seventeen significant digits always single out a double.
constexpr int maxDigits = 17;

constexpr Real plainLow = 0.1;
constexpr Real plainHigh = 1.0e7;

// A positive finite double: significand * 2^exponent.
struct Binary {
  std::uint64_t significand;
  int exponent;
  // A power of two above the least exponent: the neighbour below is half as far as the one
  // above, so the lower midpoint is a quarter step down instead of a half.
  bool narrowBelow;
};

// significand * 10^exponent.
struct Decimal {
  std::uint64_t significand;
  int exponent;
};

// odd * 2^power.
struct Dyadic {
  std::uint64_t odd;
  int power;
  friend bool operator==(const Dyadic&, const Dyadic&) = default;
};

Binary binaryOf(Real magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t fraction = bits & (hiddenBit - 1);
  const int biased = static_cast<int>(bits >> fractionBits);
  if (biased == 0) return {fraction, leastExponent, false};
  return {fraction | hiddenBit, biased - exponentBias, fraction == 0 && biased > 1};
}

// The value and its midpoints counted in quarter steps, units of 2^(exponent - 2), where
// all three are whole numbers.
constexpr int quarterShift = 2;

std::uint64_t valueQuarters(Binary binary) { return 4 * binary.significand; }

std::uint64_t upperQuarters(Binary binary) { return 4 * binary.significand + 2; }

std::uint64_t lowerQuarters(Binary binary) {
  return 4 * binary.significand - (binary.narrowBelow ? 1 : 2);
}

Decimal withoutTrailingZeros(Decimal decimal) {
  while (decimal.significand % 10 == 0) {
    decimal.significand /= 10;
    ++decimal.exponent;
  }
  return decimal;
}

// ---- Fast path: the library's shortest digits, kept unless on a midpoint or a tie.

// The library keeps the midpoints in the interval for an even significand, so its digits
// may sit on one; anywhere else its digits have our length and, but for ties, our choice.
std::optional<Decimal> libraryShortest(Real magnitude) {
  constexpr int bufferSize = 64;
  char buffer[bufferSize];
  const auto [end, error] =
      std::to_chars(buffer, buffer + bufferSize, magnitude, std::chars_format::scientific);
  if (error != std::errc{}) return std::nullopt;
  Decimal decimal{0, 0};
  const char* cursor = buffer;
  int digitCount = 0;
  for (; cursor != end && *cursor != 'e'; ++cursor) {
    if (*cursor == '.') continue;
    decimal.significand = decimal.significand * 10 + static_cast<std::uint64_t>(*cursor - '0');
    ++digitCount;
  }
  if (cursor == end) return std::nullopt;
  ++cursor;
  if (cursor != end && *cursor == '+') ++cursor;
  int exponent = 0;
  if (std::from_chars(cursor, end, exponent).ec != std::errc{}) return std::nullopt;
  decimal.exponent = exponent - (digitCount - 1);
  return decimal;
}

// Midpoints have odd parts below 2^55; anything larger cannot be one.
constexpr std::uint64_t dyadicLimit = std::uint64_t{1} << 56;

// The decimal as odd * 2^power, when it is dyadic with a small enough odd part.
std::optional<Dyadic> dyadicOf(Decimal decimal) {
  const int twos = std::countr_zero(decimal.significand);
  std::uint64_t odd = decimal.significand >> twos;
  for (int fives = 0; fives < decimal.exponent; ++fives) {
    if (odd > dyadicLimit / 5) return std::nullopt;
    odd *= 5;
  }
  for (int fives = 0; fives < -decimal.exponent; ++fives) {
    if (odd % 5 != 0) return std::nullopt;
    odd /= 5;
  }
  return Dyadic{odd, twos + decimal.exponent};
}

Dyadic dyadicOfQuarters(std::uint64_t quarters, Binary binary) {
  const int twos = std::countr_zero(quarters);
  return {quarters >> twos, twos + binary.exponent - quarterShift};
}

bool isOnMidpoint(Decimal decimal, Binary binary) {
  const std::optional<Dyadic> dyadic = dyadicOf(decimal);
  return dyadic && (*dyadic == dyadicOfQuarters(upperQuarters(binary), binary) ||
                    *dyadic == dyadicOfQuarters(lowerQuarters(binary), binary));
}

// The library breaks a tie between the truncated and the rounded-up digits to even; the
// rounded-up ones are wanted. A tie leaves the value exactly half a unit above the digits.
bool isTieRoundedDown(Decimal decimal, Binary binary) {
  const std::optional<Dyadic> halfUnitAbove =
      dyadicOf({2 * decimal.significand + 1, decimal.exponent});
  return halfUnitAbove && *halfUnitAbove == dyadicOfQuarters(2 * valueQuarters(binary), binary);
}

// ---- Exact path: digit search with whole numbers of any size.

// Least significant 32-bit limb first.
using Natural = std::vector<std::uint32_t>;

constexpr int limbBits = 32;

Natural naturalOf(std::uint64_t value) {
  return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> limbBits)};
}

void multiplySmall(Natural& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> limbBits;
  }
  if (carry != 0) number.push_back(static_cast<std::uint32_t>(carry));
}

void multiplyPowerOfTen(Natural& number, int count) {
  constexpr int chunkDigits = 9;
  constexpr std::uint32_t chunk = 1'000'000'000;
  for (; count >= chunkDigits; count -= chunkDigits) multiplySmall(number, chunk);
  std::uint32_t rest = 1;
  for (int digit = 0; digit < count; ++digit) rest *= 10;
  multiplySmall(number, rest);
}

void shiftLeft(Natural& number, int bits) {
  number.insert(number.begin(), static_cast<std::size_t>(bits / limbBits), 0);
  const int within = bits % limbBits;
  if (within == 0) return;
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint32_t spill = limb >> (limbBits - within);
    limb = (limb << within) | carry;
    carry = spill;
  }
  if (carry != 0) number.push_back(carry);
}

void trim(Natural& number) {
  while (!number.empty() && number.back() == 0) number.pop_back();
}

// Negative, zero or positive as left is below, equal to or above right; both trimmed.
int compare(const Natural& left, const Natural& right) {
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  for (std::size_t index = left.size(); index-- > 0;) {
    if (left[index] != right[index]) return left[index] < right[index] ? -1 : 1;
  }
  return 0;
}

// Compares decimal with quarters * 2^(exponent - 2), exactly.
int compareWithQuarters(Decimal decimal, std::uint64_t quarters, Binary binary) {
  Natural left = naturalOf(decimal.significand);
  Natural right = naturalOf(quarters);
  const int twos = binary.exponent - quarterShift;
  if (twos >= 0) {
    shiftLeft(right, twos);
  } else {
    shiftLeft(left, -twos);
  }
  if (decimal.exponent >= 0) {
    multiplyPowerOfTen(left, decimal.exponent);
  } else {
    multiplyPowerOfTen(right, -decimal.exponent);
  }
  trim(left);
  trim(right);
  return compare(left, right);
}

bool isStrictlyBetweenMidpoints(Decimal decimal, Binary binary) {
  return compareWithQuarters(decimal, lowerQuarters(binary), binary) > 0 &&
         compareWithQuarters(decimal, upperQuarters(binary), binary) < 0;
}

// The exponent of the leading digit: 10^leading <= value < 10^(leading + 1).
int leadingExponent(Binary binary, Real magnitude) {
  int leading = static_cast<int>(std::floor(std::log10(magnitude)));
  while (compareWithQuarters({1, leading}, valueQuarters(binary), binary) > 0) --leading;
  while (compareWithQuarters({1, leading + 1}, valueQuarters(binary), binary) <= 0) ++leading;
  return leading;
}

// The value truncated to a digit at `position`, from its truncation one digit coarser.
std::uint64_t nextTruncated(std::uint64_t coarser, int position, Binary binary) {
  std::uint64_t digit = 9;
  while (digit > 0 &&
         compareWithQuarters({10 * coarser + digit, position}, valueQuarters(binary), binary) > 0) {
    --digit;
  }
  return 10 * coarser + digit;
}

// Whether rounded-up is at least as near as truncated: (2t + 1) * 10^position <= 2 * value.
bool roundedUpIsNearer(Decimal truncated, Binary binary) {
  const Decimal halfway{2 * truncated.significand + 1, truncated.exponent};
  return compareWithQuarters(halfway, 2 * valueQuarters(binary), binary) <= 0;
}

Decimal exactShortest(Binary binary, Real magnitude) {
  const int leading = leadingExponent(binary, magnitude);
  std::uint64_t truncated = 0;
  for (int length = 1; length <= maxDigits; ++length) {
    const int position = leading - length + 1;
    truncated = nextTruncated(truncated, position, binary);
    const Decimal down{truncated, position};
    const Decimal up{truncated + 1, position};
    const bool downFits = isStrictlyBetweenMidpoints(down, binary);
    const bool upFits = isStrictlyBetweenMidpoints(up, binary);
    if (downFits && upFits) return roundedUpIsNearer(down, binary) ? up : down;
    if (upFits) return up;
    if (downFits) return down;
  }
  throw std::logic_error("no digit string of at most 17 digits singles out the value");
}

Decimal shortestDigits(Real magnitude) {
  const Binary binary = binaryOf(magnitude);
  const std::optional<Decimal> quick = libraryShortest(magnitude);
  if (quick && !isOnMidpoint(*quick, binary) && !isTieRoundedDown(*quick, binary)) {
    return withoutTrailingZeros(*quick);
  }
  return withoutTrailingZeros(exactShortest(binary, magnitude));
}

// ---- Layout.

// Room for a sign, 17 digits, "0.", "e" and a three-digit exponent with its sign.
constexpr std::size_t textRoom = 32;

std::string plainForm(std::string_view digits, int leading) {
  std::string text;
  text.reserve(textRoom);
  // The plain range starts at 0.1, so no zeros come between the point and the digits.
  if (leading < 0) return text.append("0.").append(digits);
  const auto wholeCount = static_cast<std::size_t>(leading + 1);
  if (digits.size() <= wholeCount) {
    return text.append(digits).append(wholeCount - digits.size(), '0').append(".0");
  }
  return text.append(digits.substr(0, wholeCount)).append(".").append(digits.substr(wholeCount));
}

std::string exponentForm(std::string_view digits, int leading) {
  std::string text;
  text.reserve(textRoom);
  text.append(digits.substr(0, 1)).append(".");
  text.append(digits.size() > 1 ? digits.substr(1) : "0");
  return text.append("e").append(std::to_string(leading));
}

}  // namespace

std::string showInteger(Integer value) { return std::to_string(value); }

std::string showReal(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::signbit(value)) {
    std::string text = "-";
    return text += showReal(-value);
  }
  if (std::isinf(value)) return "Infinity";
  if (value == 0) return "0.0";
  const Decimal decimal = shortestDigits(value);
  std::array<char, maxDigits + 1> buffer{};
  const char* const end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), decimal.significand).ptr;
  const std::string_view digits(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const int leading = decimal.exponent + static_cast<int>(digits.size()) - 1;
  // Decided on the value; its digits never land on the other side of 0.1 or 1e7.
  const bool plain = value >= plainLow && value < plainHigh;
  return plain ? plainForm(digits, leading) : exponentForm(digits, leading);
}

std::string showPair(Integer first, Integer second) {
  std::string text = "(";
  text += showInteger(first);
  text += ",";
  text += showInteger(second);
  return text += ")";
}

std::string showHitPair(HitPair pair) { return showPair(pair.hits, pair.total); }

std::string showReals(std::span<const Real> values) {
  std::string text = "[";
  for (std::size_t index = 0; index < values.size(); ++index) {
    if (index > 0) text += ",";
    text += showReal(values[index]);
  }
  return text + "]";
}

}  // namespace classifier
