// The decimal digits of a real.
#pragma once

#include <string>

#include "base/types.h"

namespace classifier {

// d.ddd times 10^exponent; neither the first nor the last digit is 0.
struct DecimalDigits {
  std::string digits;
  int exponent;
};

// The shortest digits strictly between the midpoints from a positive, finite value to its
// neighbouring doubles; of two such, the nearer, and the rounded-up one on a tie. std::to_chars
// will not do: it admits a midpoint (1e23) and breaks ties to even.
DecimalDigits shortestDigits(Real value);

}  // namespace classifier
