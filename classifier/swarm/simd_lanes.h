// Vectors of lanes for the fast paths, and the choice of instruction set.
//
// The kernels are written once on GCC vector types and compiled twice: for the
// x86-64 baseline (SSE2, each vector split in halves) and for AVX2, chosen at
// run time. Every lane operation is one IEEE operation, rounded on its own,
// exactly as the scalar code would do it; FMA is never enabled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/types.h"

namespace classifier {

inline constexpr std::size_t realLanes = 4;
inline constexpr std::size_t integerLanes = 8;

using RealLanes = Real __attribute__((vector_size(realLanes * sizeof(Real))));
using IntegerLanes = std::int32_t __attribute__((vector_size(integerLanes * sizeof(std::int32_t))));
// Unsigned 64-bit lanes, as many as RealLanes: arithmetic on them wraps.
using WideLanes = std::uint64_t __attribute__((vector_size(realLanes * sizeof(std::uint64_t))));

enum class InstructionSet { portable, avx2 };

// AVX2 where the processor has it, else the baseline. Decided once.
InstructionSet bestInstructionSet();

// Vectors travel by reference only: passing them by value between functions
// compiled for different instruction sets would change the calling convention.
template <typename Lanes, typename Element>
[[gnu::always_inline]] inline void loadLanes(Lanes& lanes, const Element* from) {
  std::memcpy(&lanes, from, sizeof lanes);
}

template <typename Lanes, typename Element>
[[gnu::always_inline]] inline void storeLanes(Element* to, const Lanes& lanes) {
  std::memcpy(to, &lanes, sizeof lanes);
}

template <typename Lanes, typename Element>
[[gnu::always_inline]] inline void fillLanes(Lanes& lanes, Element value) {
  for (std::size_t lane = 0; lane < sizeof lanes / sizeof value; ++lane) {
    lanes[lane] = value;
  }
}

}  // namespace classifier
