// Every font a user has: each FILE in turn, each face of a collection in turn, as text reports or
// as JSON lines, a failure of one not ending the run.
#pragma once

#include "frontend/command_line.h"
#include "frontend/program.h"

namespace fontskim::frontend {

// Answers the exit code: 0 when every face that was read gave its whole report.
int RunAnyFont(Program& program, const CommandLine& line);

}  // namespace fontskim::frontend
