#include "frontend/load_font.h"

#include "frontend/messages.h"
#include "frontend/stop.h"
#include "text/decimal_text.h"
#include "truetype/open_font.h"

namespace fontskim::frontend {

LoadStatus LoadFont(Program& program) {
  return truetype::OpenFont(program.file.font, program.file.image, program.platform,
                            program.frontEnd.fileNameAsTyped);
}

int StopOnLoadFailure(platform::Platform& platform, LoadStatus status) {
  return StopRun(platform, 1,
                 {"Can't load the font.  Error code: ", text::DecimalText(status).view()},
                 LoadStatusMessage(status));
}

bool CheckTrueTypeTags(const Program& program) {
  // OpenFont scanned the file's first 332 bytes for these tags.
  const truetype::DirectoryWindowTags& tags = program.file.font.windowTags;
  return tags.cmap && tags.glyf;
}

int StopOnTrueTypeCheck(const Program& program) {
  return StopRun(
      program.platform, 1,
      {program.frontEnd.FontFileName.view(), " doesn't appear to contain a TrueType font."});
}

}  // namespace fontskim::frontend
