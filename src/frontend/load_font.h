// The classic load and its second TrueType check, with their Console messages; and the same
// load and check on a FILE of the options, as the classic run would answer them.
#pragma once

#include <span>
#include <string_view>

#include "frontend/program.h"
#include "image/font_image.h"
#include "report/json.h"
#include "truetype/open_font.h"

namespace fontskim::frontend {

// The TrueType check's text: on the Console after the name shown, alone in JSON.
inline constexpr std::string_view kNotTrueTypeText = "doesn't appear to contain a TrueType font.";

// Opens the file named by the argument, reads it whole into image and closes it; answers its
// LoadStatus. The checks follow on the image's bytes (truetype::CheckFont).
LoadStatus LoadFont(Program& program, image::Spool& image);
// Shows a failed load's code and message, and ends the run.
int StopOnLoadFailure(platform::Platform& platform, LoadStatus status);
// Shows the TrueType check's message, and ends the run.
int StopOnTrueTypeCheck(const Program& program);

// What `fontskim FILE` answers for the file named name: its own open, size, read, rewind and
// close, with the file read where it lies (through frame, left empty), then its checks.
report::ClassicAnswer ClassicAnswerOfFile(platform::Platform& platform, std::string_view name,
                                          image::Frame& frame);
// The same for a pipe's bytes, already read.
report::ClassicAnswer ClassicAnswerOfBytes(platform::Platform& platform,
                                           std::span<const unsigned char> bytes);

}  // namespace fontskim::frontend
