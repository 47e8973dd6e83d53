// The text forms of the program's values.
#pragma once

#include <span>
#include <string>

#include "base/types.h"

namespace classifier {

std::string showInteger(Integer value);

// The shortest digits strictly between the midpoints to the neighbouring
// doubles (nearer candidate, the rounded-up one on a tie); plain notation for
// zero and magnitudes in [0.1, 1e7), else d.ddd"e"exp.
std::string showReal(Real value);

std::string showPair(Integer first, Integer second);
std::string showHitPair(HitPair pair);

// "[" values separated by "," "]".
std::string showReals(std::span<const Real> values);

}  // namespace classifier
