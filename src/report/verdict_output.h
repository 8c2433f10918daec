// The verdict as the two formats show it: a face's findings as text lines after its report or as
// the "findings" member of its JSON object, and the run's family findings after the last FILE.
#pragma once

#include <vector>

#include "platform/platform.h"
#include "report/family_rule.h"
#include "report/lines.h"
#include "report/verdict.h"

namespace fontskim::report {

class JsonLine;

// `Finding:          RULE: MESSAGE`, one line each, its names terminal-safe for the locale.
void WriteFindingLines(Lines& lines, const std::vector<Finding>& findings, bool utf8);

// The array of {"rule", "message", "at"}.
void WriteJsonFindings(JsonLine& out, const std::vector<Finding>& findings);

// The family findings as text lines, an empty line first when a line came before; the file
// names are shown as the report shows them.
void WriteFamilyLines(platform::Platform& platform, Lines& lines,
                      const std::vector<FamilyClash>& clashes, bool utf8, bool earlierLines);

// One JSON line for each family with findings: {"family", "findings": [{"rule", "message",
// "faces": [{"file", "index"}, ...]}]}.
void WriteFamilyJson(platform::Platform& platform, const std::vector<FamilyClash>& clashes);

}  // namespace fontskim::report
