#include "frontend/any_font.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "frontend/file_tree.h"
#include "frontend/load_font.h"
#include "frontend/messages.h"
#include "frontend/stop.h"
#include "frontend/texts.h"
#include "image/web_font.h"
#include "platform/io_errors.h"
#include "platform/text_out.h"
#include "report/json.h"
#include "report/verdict_output.h"
#include "report/verdict_run.h"
#include "text/decimal_text.h"
#include "truetype/face.h"
#include "truetype/load_status.h"

namespace fontskim::frontend {
namespace {

using truetype::Classification;

static_assert(image::kNotAWebFont == kNotTrueType);

// A file that is not regular has no size: it is read to its end, and more than this is a file
// too large.
constexpr std::uint32_t kMostStreamBytes = std::uint32_t{64} * 1024 * 1024;

// The first four bytes of a font (TrueType or CFF outlines), a collection, or a web font: only
// such files under a directory are read.
bool HasFontSignature(std::span<const unsigned char, 4> first) {
  constexpr std::array<std::string_view, 6> kSignatures = {
      std::string_view("\x00\x01\x00\x00", 4), "true", "OTTO", "ttcf", "wOFF", "wOF2"};
  const std::string_view start(reinterpret_cast<const char*>(first.data()), first.size());
  return std::ranges::find(kSignatures, start) != kSignatures.end();
}

// How a FILE is reached: by its name, as standard input ("-"), or as a file a directory lists.
enum class Input : std::uint8_t { kNamed, kStandardInput, kInDirectory };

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
  FileRun(Program& program, const CommandLine& line, std::string_view file, bool& earlierLines,
          report::VerdictRun* verdict = nullptr)
      : program_(program),
        platform_(program.platform),
        json_(line.json),
        file_(file),
        earlierLines_(earlierLines),
        verdict_(verdict) {}

  // Answers true when every face of the FILE gave its whole report; a file in a directory that
  // is not a font is passed over and answers true.
  bool Run(Input input) {
    ShowName();
    LoadStatus status = kLoaded;
    const platform::FileHandle handle =
        input == Input::kStandardInput ? platform_.OpenStandardInput(status)
        : input == Input::kInDirectory ? platform_.OpenEntry(file_, status)
                                       : platform_.OpenFile(file_, status);
    if (status != kLoaded) return FileFailed(status);
    bool whole = true;
    if (input != Input::kInDirectory || StartsLikeAFont(handle, whole)) {
      whole = RunOpen(handle, input == Input::kStandardInput);
    }
    LoadStatus closeStatus = kLoaded;
    platform_.CloseFile(handle, closeStatus);
    return whole;
  }

  // A FILE that could not be reached: its error, led by its name. Answers false.
  bool Failed(LoadStatus status) {
    ShowName();
    return FileFailed(status);
  }

 private:
  void ShowName() {
    text::PlainText& shown = program_.frontEnd.plainName;
    shown.Clear();
    shown.AppendBytes(file_, platform_.LocaleIsUtf8());
    shownName_ = shown.view();
  }

  // True when the file's first four bytes are a font's, a collection's or a web font's; a file
  // that cannot be read says so and is not whole.
  bool StartsLikeAFont(platform::FileHandle handle, bool& whole) {
    std::array<unsigned char, 4> first{};
    LoadStatus status = kLoaded;
    const std::uint32_t got = platform_.ReadAt(handle, 0, first.data(), first.size(), status);
    if (status != kLoaded) {
      whole = FileFailed(status);
      return false;
    }
    return got == first.size() && HasFontSignature(first);
  }

  bool RunOpen(platform::FileHandle handle, bool standardInput) {
    LoadStatus status = kLoaded;
    const std::int64_t size =
        standardInput ? platform::kNoFileSize : platform_.FileSize(handle, status);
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
    if (image::IsWebFont(bytes)) return RunWebFaces(bytes, classicAnswer);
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
    const std::uint64_t offset = truetype::FaceOffset(bytes, faces, index);
    if (!truetype::IsFontFace(bytes, offset)) {
      if (bytes.error() != kLoaded) return FileFailed(bytes.error());
      return NotAFontFace(index, faces, number);
    }
    return ReportFace(bytes, truetype::ReadFaceTables(bytes, offset), index, faces, number);
  }

  // A face of a collection that is not a font's: 10005, and the run goes on.
  bool NotAFontFace(std::uint64_t index, const truetype::FileFaces& faces,
                    const std::optional<report::FaceNumber>& number) {
    if (json_) {
      report::JsonFace face = Identity(index, faces);
      face.notAFont = true;
      face.errorMessage = LoadStatusMessage(kNotTrueType);
      report::WriteJsonFace(platform_, face);
    } else {
      LoadFailureLines(platform_, {shownName_, number}, kNotTrueType);
    }
    return false;
  }

  // Reads the face's fields from its tables and writes its report or its JSON line.
  bool ReportFace(image::FileBytes& bytes, const truetype::FaceTables& tables, std::uint64_t index,
                  const truetype::FileFaces& faces,
                  const std::optional<report::FaceNumber>& number) {
    const Source source{shownName_, number};
    Classification& c = program_.file.classification;
    truetype::ReadClassification(tables, truetype::Scope::kEveryFont, c);
    if (bytes.error() != kLoaded) return FileFailed(bytes.error());
    const std::string_view failure = ReadFailureMessage(c.failure);
    const std::optional<std::vector<report::Finding>> findings = Verdict(index, faces, c);
    if (json_) {
      report::JsonFace face = Identity(index, faces);
      face.classic = classic_;
      face.classification = &c;
      face.errorMessage = failure;
      face.findings = findings ? &*findings : nullptr;
      report::WriteJsonFace(platform_, face);
    } else {
      if (c.Read(truetype::Step::kHeadTable)) {
        // The empty line goes out with the report, in its one write.
        if (earlierLines_) program_.report.lines.End();
        earlierLines_ = true;
      }
      report::WriteReport(platform_, program_.report, c, shownName_, number,
                          findings ? &*findings : nullptr);
      if (!failure.empty()) FailureLine(platform_, source, {failure});
    }
    return failure.empty();
  }

  // Under --check, the findings of a face read whole; none otherwise.
  std::optional<std::vector<report::Finding>> Verdict(std::uint64_t index,
                                                      const truetype::FileFaces& faces,
                                                      const Classification& c) {
    if (verdict_ == nullptr) return std::nullopt;
    std::optional<std::uint32_t> collectionOf;
    if (faces.kind == truetype::FileKind::kCollection) collectionOf = faces.stored;
    return report::CheckFace(*verdict_, {file_, index, collectionOf}, c);
  }

  // A web font: its tables decoded apart from the file, its faces those of its directories,
  // reported as any other. The decoded tables are given back before the next FILE.
  template <class AnswerClassic>
  bool RunWebFaces(image::FileBytes& bytes, AnswerClassic classicAnswer) {
    image::WebFontState& state = program_.file.webFont;
    // However the FILE ends, its tables are given back before the next.
    struct GiveBackAtEnd {
      image::WebFontState& state;
      ~GiveBackAtEnd() { state.GiveBack(); }
    } giveBack{state};
    const LoadStatus status = image::OpenWebFont(bytes, platform_, state);
    if (status != kLoaded) return FileFailed(status);
    const truetype::FileFaces faces{
        state.collection ? truetype::FileKind::kCollection : truetype::FileKind::kFont,
        static_cast<std::uint32_t>(state.faces.size()), state.faces.size()};
    if (json_) classic_ = classicAnswer();
    bool whole = true;
    for (std::uint64_t index = 0; index < faces.count; ++index) {
      std::optional<report::FaceNumber> number;
      if (state.collection) number = report::FaceNumber{index + 1, faces.stored};
      if (state.faces[index].isFont) {
        whole = ReportFace(bytes, WebFaceTables(state, state.faces[index]), index, faces, number) &&
                whole;
      } else {
        whole = NotAFontFace(index, faces, number) && whole;
      }
    }
    return whole;
  }

  static truetype::FaceTables WebFaceTables(image::WebFontState& state,
                                            const image::WebFace& face) {
    auto place = [&](image::WebTable which) -> std::optional<truetype::TablePlace> {
      const std::uint32_t decoded = face.tables[static_cast<std::size_t>(which)];
      if (decoded == image::WebFace::kNotListed) return std::nullopt;
      image::DecodedTable& table = state.decoded[decoded];
      return truetype::TablePlace{&table.bytes, 0, table.damaged};
    };
    truetype::FaceTables tables;
    tables.name = place(image::WebTable::kName);
    tables.head = place(image::WebTable::kHead);
    tables.os2 = place(image::WebTable::kOs2);
    tables.post = place(image::WebTable::kPost);
    tables.maxp = place(image::WebTable::kMaxp);
    tables.fvar = place(image::WebTable::kFvar);
    tables.offsetsFromTables = true;
    return tables;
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
  report::VerdictRun* verdict_;
};

// The files under a directory FILE, each run as a FILE of its own.
class TreeRun final : public TreeVisitor {
 public:
  TreeRun(Program& program, const CommandLine& line, bool& earlierLines, bool& allWhole,
          report::VerdictRun* verdict)
      : program_(program),
        line_(line),
        earlierLines_(earlierLines),
        allWhole_(allWhole),
        verdict_(verdict) {}

  void File(std::string_view path) override {
    allWhole_ = FileRun(program_, line_, path, earlierLines_, verdict_).Run(Input::kInDirectory) &&
                allWhole_;
    program_.platform.FlushReport();
  }
  void Failed(std::string_view path, LoadStatus status) override {
    allWhole_ = FileRun(program_, line_, path, earlierLines_, verdict_).Failed(status) && allWhole_;
  }
  bool Stopped() override { return program_.platform.ReportStopped(); }

 private:
  Program& program_;
  const CommandLine& line_;
  bool& earlierLines_;
  bool& allWhole_;
  report::VerdictRun* verdict_;
};

// The family findings after the last FILE, and the verdict's exit code.
int StopChecked(Program& program, const CommandLine& line, report::VerdictRun& verdict,
                bool allWhole, bool earlierLines) {
  report::WriteFamilyFindings(program.platform, program.report.lines, verdict, line.json,
                              earlierLines);
  return StopRun(program.platform, report::VerdictExitCode(allWhole ? 0 : 1, verdict));
}

}  // namespace

int RunAnyFont(Program& program, const CommandLine& line) {
  platform::Platform& platform = program.platform;
  // A shell's tool: no banner, and lines that end with LF on both channels.
  platform.SetLineEnd(platform::kUnixLineEnd);
  program.report.lines.SetLineEnd(platform::kUnixLineEnd);
  if (line.files == 0) return ShowUsage(platform);
  bool allWhole = true;
  bool earlierLines = false;
  report::VerdictRun verdict;
  report::VerdictRun* checked = line.check ? &verdict : nullptr;
  for (int n = line.firstFile; n < line.firstFile + line.files; ++n) {
    const std::string_view file = platform.Argument(n);
    LoadStatus status = kLoaded;
    if (file == "-") {
      allWhole = FileRun(program, line, file, earlierLines, checked).Run(Input::kStandardInput) &&
                 allWhole;
    } else if (const platform::DirectoryHandle directory =
                   platform.OpenDirectory(file, true, status);
               directory != platform::kNoDirectory) {
      TreeRun tree(program, line, earlierLines, allWhole, checked);
      WalkTree(platform, file, directory, tree);
    } else {
      allWhole = FileRun(program, line, file, earlierLines, checked).Run(Input::kNamed) && allWhole;
    }
    platform.FlushReport();
    // A failed write, or a reader gone: nothing more would reach it.
    if (platform.ReportStopped()) break;
  }
  if (checked != nullptr) return StopChecked(program, line, *checked, allWhole, earlierLines);
  return StopRun(platform, allWhole ? 0 : 1);
}

}  // namespace fontskim::frontend
