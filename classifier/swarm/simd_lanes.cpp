/*
 * Asks the processor once whether it has AVX2 and returns that answer on every call.
 */
#include "swarm/simd_lanes.h"

namespace classifier {

InstructionSet bestInstructionSet() {
  static const InstructionSet chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? InstructionSet::avx2 : InstructionSet::portable;
  }();
  return chosen;
}

}  // namespace classifier
