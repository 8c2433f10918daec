#include "frontend/load_font.h"

#include <algorithm>
#include <array>
#include <span>

#include "frontend/stop.h"
#include "platform/text_out.h"
#include "truetype/load_status.h"
#include "truetype/open_font.h"
#include "truetype/table_index.h"

namespace fontskim::frontend {
namespace {

struct NumberedMessage {
  std::uint16_t number;
  std::string_view text;
};

constexpr std::array<NumberedMessage, 16> kIoErrorMessages = {{
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {100, "Disk read error (attempt to read past the end of the file)."},
    {101, "Disk write error (the disk is full)."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
}};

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

constexpr LoadStatus kFirstLoadFailure = 10000;

const NumberedMessage* FindMessage(std::span<const NumberedMessage> table, std::uint16_t number) {
  auto it = std::find_if(table.begin(), table.end(),
                         [number](const NumberedMessage& m) { return m.number == number; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

bool IoErrorMessage(std::uint16_t number, ShortString& text) {
  text.Clear();
  const NumberedMessage* message = FindMessage(kIoErrorMessages, number);
  if (message == nullptr) return false;
  text.Append(message->text);
  return true;
}

std::string_view LoadFailureMessage(LoadStatus status) {
  const NumberedMessage* message = FindMessage(kLoadFailureMessages, status);
  return message == nullptr ? std::string_view{} : message->text;
}

void LoadFont(Program& program) {
  LoadStatus status = kLoaded;
  truetype::OpenFont(program.font, program.image, program.platform,
                     program.frontEnd.fileNameAsTyped, status);
  if (status == kLoaded) return;

  ShortString message;
  if (status < kFirstLoadFailure) {
    IoErrorMessage(status, message);
  } else {
    message.Append(LoadFailureMessage(status));
  }
  StopRun(program.platform, 1,
          {"Can't load the font.  Error code: ", platform::DecimalText(status).view()},
          message.view());
}

void CheckTrueTypeTags(Program& program) {
  // OpenFont scanned the file's first 332 bytes for these tags.
  const truetype::DirectoryWindowTags& tags = program.font.windowTags;
  if (tags.cmap && tags.glyf) return;
  StopRun(program.platform, 1,
          {program.frontEnd.FontFileName.view(), " doesn't appear to contain a TrueType font."});
}

}  // namespace fontskim::frontend
