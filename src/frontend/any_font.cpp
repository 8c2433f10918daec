#include "frontend/any_font.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "frontend/load_font.h"
#include "frontend/messages.h"
#include "frontend/stop.h"
#include "frontend/texts.h"
#include "platform/io_errors.h"
#include "platform/text_out.h"
#include "report/json.h"
#include "text/decimal_text.h"
#include "truetype/face.h"
#include "truetype/load_status.h"

namespace fontskim::frontend {
namespace {

using truetype::Classification;

// A file that is not regular has no size: it is read to its end, and more than this is a file
// too large.
constexpr std::uint32_t kMostStreamBytes = std::uint32_t{64} * 1024 * 1024;

// What leads a failure's Console lines: the name shown, and the face in a collection.
struct Source {
  std::string_view shownName;
  std::optional<report::FaceNumber> face;
};

void FailureLine(platform::Platform& platform, const Source& source,
                 std::initializer_list<std::string_view> message) {
  // The report lines before it reach the screen first.
  platform.FlushReport();
  const text::DecimalText number(source.face ? source.face->number : 0);
  const text::DecimalText of(source.face ? source.face->of : 0);
  std::array<std::string_view, 8> parts;
  std::size_t n = 0;
  auto add = [&](std::string_view part) { parts[n++] = part; };
  add(source.shownName);
  if (source.face) {
    add(" (face ");
    add(number.view());
    add(" of ");
    add(of.view());
    add("): ");
  } else {
    add(": ");
  }
  for (std::string_view part : message) add(part);
  platform::ConsoleLine(platform, std::span(parts).first(n));
}

// The classic load failure's two lines, each led by the source.
void LoadFailureLines(platform::Platform& platform, const Source& source, LoadStatus status) {
  FailureLine(platform, source,
              {"Can't load the font.  Error code: ", text::DecimalText(status).view()});
  if (const std::string_view message = LoadStatusMessage(status); !message.empty()) {
    FailureLine(platform, source, {message});
  }
}

// One FILE's run: its state, how its faces are shown, and whether every face was whole.
class FileRun {
 public:
  FileRun(Program& program, const CommandLine& line, std::string_view file, bool& earlierLines)
      : program_(program),
        platform_(program.platform),
        json_(line.json),
        file_(file),
        earlierLines_(earlierLines) {}

  // Answers true when every face of the FILE gave its whole report.
  bool Run() {
    text::PlainText& shown = program_.frontEnd.plainName;
    shown.Clear();
    shown.AppendBytes(file_, platform_.LocaleIsUtf8());
    shownName_ = shown.view();

    LoadStatus status = kLoaded;
    const platform::FileHandle handle = platform_.OpenFile(file_, status);
    if (status != kLoaded) return FileFailed(status);
    const bool whole = RunOpen(handle);
    LoadStatus closeStatus = kLoaded;
    platform_.CloseFile(handle, closeStatus);
    return whole;
  }

 private:
  bool RunOpen(platform::FileHandle handle) {
    LoadStatus status = kLoaded;
    const std::int64_t size = platform_.FileSize(handle, status);
    if (status != kLoaded) return FileFailed(status);
    if (size != platform::kNoFileSize) {
      image::FileBytes bytes = image::FileBytes::InPlace(
          platform_, handle, static_cast<std::uint64_t>(size), program_.file.frame);
      return RunFaces(bytes,
                      [&] { return ClassicAnswerOfFile(platform_, file_, program_.file.frame); });
    }
    // A pipe can be read only once: its bytes serve both readings.
    image::Spool spool(platform_);
    if (status = spool.ReadToEnd(handle, kMostStreamBytes); status != kLoaded) {
      return FileFailed(status);
    }
    const std::span<const unsigned char> held = spool.bytes();
    image::FileBytes bytes = image::FileBytes::InMemory(held);
    return RunFaces(bytes, [&] { return ClassicAnswerOfBytes(platform_, held); });
  }

  template <class AnswerClassic>
  bool RunFaces(image::FileBytes& bytes, AnswerClassic classicAnswer) {
    const truetype::FileFaces faces = truetype::ReadFileFaces(bytes);
    if (bytes.error() != kLoaded) return FileFailed(bytes.error());
    if (faces.count == 0) return FileFailed(kNotTrueType);
    if (json_) classic_ = classicAnswer();

    bool whole = true;
    for (std::uint64_t index = 0; index < faces.count; ++index) {
      std::optional<report::FaceNumber> number;
      if (faces.kind == truetype::FileKind::kCollection) {
        number = report::FaceNumber{index + 1, faces.stored};
      }
      whole = RunFace(bytes, faces, index, number) && whole;
    }
    return whole;
  }

  bool RunFace(image::FileBytes& bytes, const truetype::FileFaces& faces, std::uint64_t index,
               const std::optional<report::FaceNumber>& number) {
    const Source source{shownName_, number};
    const std::uint64_t offset = truetype::FaceOffset(bytes, faces, index);
    if (!truetype::IsFontFace(bytes, offset)) {
      if (bytes.error() != kLoaded) return FileFailed(bytes.error());
      if (json_) {
        report::JsonFace face = Identity(index, faces);
        face.notAFont = true;
        face.errorMessage = LoadStatusMessage(kNotTrueType);
        report::WriteJsonFace(platform_, face);
      } else {
        LoadFailureLines(platform_, source, kNotTrueType);
      }
      return false;
    }
    Classification& c = program_.file.classification;
    truetype::ReadClassification(bytes, truetype::ReadFaceTables(bytes, offset), c);
    if (bytes.error() != kLoaded) return FileFailed(bytes.error());
    const std::string_view failure = ReadFailureMessage(c.failure);
    if (json_) {
      report::JsonFace face = Identity(index, faces);
      face.classic = classic_;
      face.classification = &c;
      face.errorMessage = failure;
      report::WriteJsonFace(platform_, face);
    } else {
      if (c.Read(truetype::Step::kHeadTable)) {
        if (earlierLines_) platform_.WriteReport(platform::kLineEnd);
        earlierLines_ = true;
      }
      report::WriteReport(platform_, program_.report, c, shownName_, number);
      if (!failure.empty()) FailureLine(platform_, source, {failure});
    }
    return failure.empty();
  }

  report::JsonFace Identity(std::uint64_t index, const truetype::FileFaces& faces) const {
    report::JsonFace face;
    face.file = file_;
    face.index = index;
    face.faces = faces.stored;
    return face;
  }

  bool FileFailed(LoadStatus status) {
    if (json_) {
      report::JsonFace face;
      face.file = file_;
      face.fileError = status;
      face.errorMessage = LoadStatusMessage(status);
      report::WriteJsonFace(platform_, face);
    } else {
      LoadFailureLines(platform_, {shownName_, std::nullopt}, status);
    }
    return false;
  }

  Program& program_;
  platform::Platform& platform_;
  bool json_;
  std::string_view file_;
  bool& earlierLines_;
  std::string_view shownName_;
  std::optional<report::ClassicAnswer> classic_;
};

}  // namespace

int RunAnyFont(Program& program, const CommandLine& line) {
  platform::Platform& platform = program.platform;
  if (!line.json) WriteBanner(platform);
  if (line.files == 0) return ShowUsage(platform);
  bool allWhole = true;
  bool earlierLines = false;
  for (int n = line.firstFile; n < line.firstFile + line.files; ++n) {
    allWhole = FileRun(program, line, platform.Argument(n), earlierLines).Run() && allWhole;
    platform.FlushReport();
    // A failed write, or a reader gone: nothing more would reach it.
    if (platform.ReportStopped()) break;
  }
  return StopRun(platform, allWhole ? 0 : 1);
}

}  // namespace fontskim::frontend
