/*
 * Builds the case table once, on first use, and hands out views of it split at trainCaseCount: 50
 * training cases and 51 test cases.
 */
#include "model/f_cases.h"

#include <algorithm>

#include "model/case_rows.h"

namespace classifier {

static_assert(caseRows.size() == 101);
static_assert(caseRows.size() > trainCaseCount);

const std::vector<Case>& fCases() {
  // Never changed after it is built, so spans into it stay valid until static objects are
  // destroyed.
  static const std::vector<Case> cases = [] {
    std::vector<Case> built;
    built.reserve(caseRows.size());
    for (const CaseRow& row : caseRows) {
      built.push_back(Case{{row.inputs.begin(), row.inputs.end()}, {row.category}});
    }
    return built;
  }();
  return cases;
}

std::span<const Case> fCasesTrain() {
  std::span<const Case> all = fCases();
  return all.first(std::min(trainCaseCount, all.size()));
}

std::span<const Case> fCasesTest() {
  std::span<const Case> all = fCases();
  return all.subspan(std::min(trainCaseCount, all.size()));
}

}  // namespace classifier
