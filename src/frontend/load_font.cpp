/*
 * Runs the load through truetype::OpenFont and turns its outcome into Console text and an exit
 * code. CheckTrueTypeTags reads tags that OpenFont left in program.font, so it means something
 * only after LoadFont has answered 0. Both stop functions pass their text to StopRun with exit
 * code 1 and return its answer, leaving the exit itself to the caller.
 */
#include "frontend/load_font.h"

#include <array>

#include "frontend/stop.h"
#include "platform/io_errors.h"
#include "platform/text_out.h"
#include "truetype/load_status.h"
#include "truetype/open_font.h"

namespace fontskim::frontend {
namespace {

using platform::NumberedMessage;

constexpr std::string_view kTooLarge = "The file is too large for FONTSKIM to process.";
constexpr std::string_view kNoMemory = "Not enough memory for internal tables.";

// 10004 has no message line.
constexpr std::array<NumberedMessage, 13> kLoadFailureMessages = {{
    {10001, kTooLarge},
    {10002, kTooLarge},
    {10003, kTooLarge},
    {10005, "The file doesn't contain a TrueType font."},
    {10006, "One or more of the obligatory tables is missing."},
    {10007, "The Macintosh encoding subtable is missing."},
    {10008, "The Macintosh encoding subtable has the wrong format."},
    {10009, "The Microsoft encoding subtable is missing."},
    {10010, "The Microsoft encoding subtable has the wrong format."},
    {10011, "The Microsoft encoding subtable has 0 entries."},
    {10012, kNoMemory},
    {10013, kNoMemory},
    {10014, "The 'post' table has a format not supported by FONTSKIM."},
}};

// Divides the two ranges a LoadStatus can carry: numbers below it are I/O errors worded by
// IoErrorMessage, and the rest are looked up in the table above.
constexpr LoadStatus kFirstLoadFailure = 10000;

}  // namespace

std::string_view LoadFailureMessage(LoadStatus status) {
  return platform::FindMessage(kLoadFailureMessages, status);
}

LoadStatus LoadFont(Program& program) {
  LoadStatus status = kLoaded;
  // The name as typed is needed here: FontFileName is upper-cased and limited to 255 characters,
  // so it could name a different file or none.
  truetype::OpenFont(program.font, program.image, program.platform,
                     program.frontEnd.fileNameAsTyped, status);
  return status;
}

int StopOnLoadFailure(platform::Platform& platform, LoadStatus status) {
  ShortString message;
  if (status < kFirstLoadFailure) {
    platform::IoErrorMessage(status, message);
  } else {
    message.Append(LoadFailureMessage(status));
  }
  // For 10004 the message stays empty, so StopRun writes the line ending in 10004 and no second
  // line.
  return StopRun(platform, 1,
                 {"Can't load the font.  Error code: ", platform::DecimalText(status).view()},
                 message.view());
}

bool CheckTrueTypeTags(const Program& program) {
  // OpenFont scanned the file's first 332 bytes for these tags.
  const truetype::DirectoryWindowTags& tags = program.font.windowTags;
  return tags.cmap && tags.glyf;
}

int StopOnTrueTypeCheck(const Program& program) {
  return StopRun(
      program.platform, 1,
      {program.frontEnd.FontFileName.view(), " doesn't appear to contain a TrueType font."});
}

std::string_view ReadFailureMessage(truetype::ReadFailure failure) {
  using truetype::ReadFailure;
  // There is no default label, so a compiler that checks enum switches can point out a new
  // ReadFailure value missing here. kNone leaves the switch and gets the empty text.
  switch (failure) {
    case ReadFailure::kNone:
      break;
    case ReadFailure::kNoNameTable:
      return "Can't find the 'name' table.";
    case ReadFailure::kNoUsEnglishNames:
      return "Can't find the U.S. English names for the Microsoft platform.";
    case ReadFailure::kNoHeadTable:
      return "Can't find the 'head' table.";
    case ReadFailure::kNoOs2Table:
      return "Can't find the 'OS/2' table.";
    case ReadFailure::kNoPostTable:
      return "Can't find the 'post' table.";
    case ReadFailure::kHeadPastEnd:
      return "The 'head' table runs past the end of the file.";
    case ReadFailure::kOs2PastEnd:
      return "The 'OS/2' table runs past the end of the file.";
    case ReadFailure::kPostPastEnd:
      return "The 'post' table runs past the end of the file.";
  }
  return {};
}

}  // namespace fontskim::frontend
