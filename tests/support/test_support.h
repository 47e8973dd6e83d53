// Helpers shared by the tests.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/types.h"

namespace classifier::testing_support {

// The message of the Failure that `action` throws, or "no failure".
template <typename Action>
std::string failureOf(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

// For comparisons in which -0.0 differs from +0.0.
inline std::vector<std::uint64_t> bitsOf(std::span<const Real> values) {
  std::vector<std::uint64_t> bits;
  for (const Real value : values) bits.push_back(std::bit_cast<std::uint64_t>(value));
  return bits;
}

}  // namespace classifier::testing_support
