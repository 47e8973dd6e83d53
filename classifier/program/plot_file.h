// The scatter-plot data of predicted against true category.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/types.h"

namespace classifier {

inline constexpr std::int32_t predictedJitterSeed = 42;
inline constexpr std::int32_t trueJitterSeed = 43;
inline constexpr Range jitterRange{-0.1, 0.1};
inline constexpr const char* plotFileName = "tognuplot.dat";

// Line i: predicted category + draw i of the seed-42 jitter stream, a blank,
// true category + draw i of the seed-43 jitter stream, a line feed.
std::string showResults(std::span<const Real> weights, std::span<const Case> cases);

// Creates (0666 less the umask) or truncates `path`, writes `text` whole and
// closes it. Throws Failure naming the file, the operation and the error.
void writePlotFile(const char* path, std::string_view text);

}  // namespace classifier
