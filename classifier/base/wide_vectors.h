// The one place that knows about the processor.
#pragma once

#include <cstddef>
#include <type_traits>

#include "base/types.h"

namespace classifier {

// The operators of a vector work lane by lane, each rounded as on a single Real, so the width
// never shows in a result.
using TwoReals = Real __attribute__((vector_size(2 * sizeof(Real))));
using FourReals = Real __attribute__((vector_size(4 * sizeof(Real))));

template <typename Vector>
inline constexpr std::size_t laneCount = sizeof(Vector) / sizeof(Real);

#if defined(__x86_64__)
// `flatten` inlines the work here, so that it is compiled for AVX2. That target has no FMA.
template <typename Work>
[[gnu::target("avx2"), gnu::flatten]] auto withAvx2(Work work) {
  return work(std::type_identity<FourReals>{});
}
#endif

// Runs `work`, compiled for the vectors that suit this processor. It is told their type, which it
// may ignore and leave its loops to the compiler's vectoriser.
template <typename Work>
auto withWideVectors(Work work) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return withAvx2(work);
#endif
  return work(std::type_identity<TwoReals>{});
}

}  // namespace classifier
