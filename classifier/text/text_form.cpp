#include "text/text_form.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "text/shortest_digits.h"

namespace classifier {
namespace {

constexpr Real plainLow = 0.1;
constexpr Real plainHigh = 1.0e7;

// The digits with a point after the first `wholeCount`, filled up with zeros so that there is a
// digit on either side of it.
std::string withPoint(std::string digits, int wholeCount) {
  if (wholeCount == 0) return "0." + digits;
  const auto point = static_cast<std::size_t>(wholeCount);
  if (digits.size() <= point) digits.resize(point + 1, '0');
  return digits.insert(point, 1, '.');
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
  const auto [digits, exponent] = shortestDigits(value);
  // Decided on the value; its digits never land on the other side of 0.1 or 1e7.
  if (value >= plainLow && value < plainHigh) return withPoint(digits, exponent + 1);
  return withPoint(digits, 1) + "e" + showInteger(exponent);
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
