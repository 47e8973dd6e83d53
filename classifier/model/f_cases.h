// FCases: the case table and its split into a training and a test set.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/types.h"

namespace classifier {

inline constexpr std::size_t trainCaseCount = 50;

// All cases in table order.
const std::vector<Case>& fCases();
// The first trainCaseCount cases (all of them if the table were shorter).
std::span<const Case> fCasesTrain();
// The cases after the first trainCaseCount (none if the table were shorter).
std::span<const Case> fCasesTest();

}  // namespace classifier
