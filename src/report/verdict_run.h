// The verdict over a run: each face read whole is checked as it comes and kept for the family
// rule, whose findings follow the last FILE; the exit code says whether anything was found.
#pragma once

#include <optional>
#include <vector>

#include "platform/platform.h"
#include "report/family_rule.h"
#include "report/lines.h"
#include "report/verdict.h"

namespace fontskim::report {

// Exit code 3: every face was read, and some rule does not hold.
inline constexpr int kFindingsExitCode = 3;

struct VerdictRun {
  FamilyRule families;
  bool anyFinding = false;
};

// The findings of a face, which the family rule then keeps; none for a face not read whole, which
// has no verdict.
std::optional<std::vector<Finding>> CheckFace(VerdictRun& run, const RunFace& face,
                                              const truetype::Classification& c);

// After the last FILE: the family findings, as text lines or JSON lines on ReportOut.
void WriteFamilyFindings(platform::Platform& platform, Lines& lines, VerdictRun& run, bool json,
                         bool earlierLines);

// 1 when the run says 1 (a face or FILE not read whole); otherwise 3 when a finding was written;
// otherwise the run's code.
int VerdictExitCode(int runExitCode, const VerdictRun& run);

}  // namespace fontskim::report
