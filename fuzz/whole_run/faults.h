// The faults' explanations: how the run with the input's variations (a pipe, a terminal, a
// failing ReportOut, refused working memory) must differ from the reference, and nothing else.
#pragma once

#include "whole_run/forms.h"
#include "whole_run/input.h"
#include "whole_run/run.h"

namespace fontskim::fuzz {

// A pipe and a terminal change nothing; a fault cuts the report and adds the line of a failed
// write (docs/BEHAVIOUR.md, Failed writes), or changes nothing when it never comes; a refused
// buffer ends the load with its own failure or was never asked for. In the modes that read every
// font (everyFont set) no FILE is read after the failed write is found, so the Console may stop
// at any line before it.
void CheckAgainstReference(const Input& in, const RunResult& reference, const Outcome& outcome,
                           const CommandModel* everyFont);

}  // namespace fontskim::fuzz
