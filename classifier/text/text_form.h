// The text forms of the program's values.
#pragma once

#include <span>
#include <string>

#include "base/types.h"

namespace classifier {

std::string showInteger(Integer value);

// The digits of shortestDigits: in plain notation for zero and magnitudes in [0.1, 1e7), else as
// in 1.25e-5.
std::string showReal(Real value);

std::string showPair(Integer first, Integer second);
std::string showHitPair(HitPair pair);

// "[" values separated by "," "]".
std::string showReals(std::span<const Real> values);

}  // namespace classifier
