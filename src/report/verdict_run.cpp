/*
 * Gathers the verdict as faces arrive: CheckFace feeds the family rule, WriteFamilyFindings asks
 * it for clashes once the faces are in, and both raise anyFinding, which VerdictExitCode reads
 * last.
 */
#include "report/verdict_run.h"

#include "report/verdict_output.h"

namespace fontskim::report {

std::optional<std::vector<Finding>> CheckFace(VerdictRun& run, const RunFace& face,
                                              const truetype::Classification& c) {
  if (c.stoppedAt != truetype::Step::kComplete) return std::nullopt;
  // Kept even when the face has no findings of its own: it may still be part of a clash.
  run.families.AddFace(face, c);
  std::vector<Finding> findings = FaceFindings(c);
  run.anyFinding = run.anyFinding || !findings.empty();
  return findings;
}

void WriteFamilyFindings(platform::Platform& platform, Lines& lines, VerdictRun& run, bool json,
                         bool earlierLines) {
  const std::vector<FamilyClash> clashes = run.families.Clashes();
  run.anyFinding = run.anyFinding || !clashes.empty();
  if (json) {
    WriteFamilyJson(platform, clashes);
  } else {
    WriteFamilyLines(platform, lines, clashes, platform.LocaleIsUtf8(), earlierLines);
  }
}

int VerdictExitCode(int runExitCode, const VerdictRun& run) {
  // Any code but 0 from the run takes precedence over the findings' 3.
  if (runExitCode != 0) return runExitCode;
  return run.anyFinding ? kFindingsExitCode : 0;
}

}  // namespace fontskim::report
