// Runs the whole program in-process and checks what must hold for every input (fuzz/README.md).
// The input chooses the mode (the classic one argument, or the options that read every font and
// up to three FILEs), the locale, how the fonts arrive and a fault of ReportOut, and holds the
// fonts (whole_run/input.h). Every input first runs as the reference: the fonts regular files,
// ReportOut buffered, nothing failing. An input that varies any of these runs once more, and that
// run must match the reference but for what its fault explains (whole_run/faults.h). In the
// modes that read every font the same FILEs also run as text and as JSON, and each FILE's bytes
// alone in the classic run, and the three must tell the same (whole_run/every_font.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "whole_run/classic_model.h"
#include "whole_run/every_font.h"
#include "whole_run/faults.h"
#include "whole_run/input.h"
#include "whole_run/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fontskim::fuzz;
  const Input in = Parse(data, size);
  if (in.EveryFont()) {
    CheckEveryFont(in);
    return 0;
  }
  const std::string argument(in.argument);
  const FileSystem files = {{argument, in.font}};
  const RunResult reference = Run(in, {argument}, files, true).result;
  CheckClassicReference(in, reference);
  if (in.Varies()) CheckAgainstReference(in, reference, Run(in, {argument}, files, false), nullptr);
  return 0;
}
