#include "frontend/load_font.h"

#include "frontend/messages.h"
#include "frontend/stop.h"
#include "text/decimal_text.h"

namespace fontskim::frontend {
namespace {

// A failed close counts only when everything before it succeeded.
LoadStatus Closed(platform::Platform& platform, platform::FileHandle file, LoadStatus status) {
  LoadStatus closeStatus = kLoaded;
  platform.CloseFile(file, closeStatus);
  return status == kLoaded ? closeStatus : status;
}

report::ClassicAnswer Answer(LoadStatus status, const truetype::ClassicFont& font) {
  if (status != kLoaded) return {status, LoadStatusMessage(status)};
  if (!truetype::PassesTrueTypeCheck(font)) return {kLoaded, kNotTrueTypeText};
  return {kLoaded, {}};
}

// The classic load's reading of a sized file, done where it lies: the checks read only what they
// need, and the file's last byte tells whether it still holds the size it said. Answers the
// reading's status; checks gets the checks' own.
LoadStatus CheckInPlace(platform::Platform& platform, platform::FileHandle file, std::uint64_t size,
                        image::Frame& frame, truetype::ClassicFont& font, LoadStatus& checks) {
  if (size > image::kMaxImageSize || size > platform.MemoryAllowance()) return kImageTooLarge;
  image::FileBytes bytes = image::FileBytes::InPlace(platform, file, size, frame);
  checks = truetype::CheckFont(bytes, platform.MemoryAllowance(), font);
  if (size > 0) bytes.Read(size - 1, 1);
  frame.length = 0;
  if (bytes.error() != kLoaded) return bytes.error();
  LoadStatus status = kLoaded;
  platform.RewindFile(file, status);
  return status;
}

}  // namespace

LoadStatus LoadFont(Program& program, image::Spool& image) {
  platform::Platform& platform = program.platform;
  LoadStatus status = kLoaded;
  const platform::FileHandle file = platform.OpenFile(program.frontEnd.fileNameAsTyped, status);
  if (status != kLoaded) return status;
  return Closed(platform, file, image::ReadImage(image, platform, file));
}

int StopOnLoadFailure(platform::Platform& platform, LoadStatus status) {
  return StopRun(platform, 1,
                 {"Can't load the font.  Error code: ", text::DecimalText(status).view()},
                 LoadStatusMessage(status));
}

int StopOnTrueTypeCheck(const Program& program) {
  return StopRun(program.platform, 1,
                 {program.frontEnd.fontFileName.view(), " ", kNotTrueTypeText});
}

report::ClassicAnswer ClassicAnswerOfFile(platform::Platform& platform, std::string_view name,
                                          image::Frame& frame) {
  LoadStatus status = kLoaded;
  const platform::FileHandle file = platform.OpenFile(name, status);
  if (status != kLoaded) return Answer(status, {});
  truetype::ClassicFont font;
  LoadStatus checks = kLoaded;
  // The caller found the file sized; one that has lost its size since is too large to hold.
  const std::int64_t size = platform.FileSize(file, status);
  if (status == kLoaded) {
    status = CheckInPlace(platform, file, static_cast<std::uint64_t>(size), frame, font, checks);
  }
  status = Closed(platform, file, status);
  return Answer(status != kLoaded ? status : checks, font);
}

report::ClassicAnswer ClassicAnswerOfBytes(platform::Platform& platform,
                                           std::span<const unsigned char> bytes) {
  image::FileBytes held = image::FileBytes::InMemory(bytes);
  truetype::ClassicFont font;
  return Answer(truetype::CheckFont(held, platform.MemoryAllowance(), font), font);
}

}  // namespace fontskim::frontend
