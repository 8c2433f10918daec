#include "whole_run/every_font.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "whole_run/any_font_model.h"
#include "whole_run/bytes.h"
#include "whole_run/check.h"
#include "whole_run/check_model.h"
#include "whole_run/classic_model.h"
#include "whole_run/faults.h"
#include "whole_run/font_model.h"
#include "whole_run/forms.h"
#include "whole_run/json_model.h"
#include "whole_run/json_reader.h"
#include "whole_run/run.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

constexpr std::string_view kLoadFailureText = "Can't load the font.  Error code: ";
constexpr std::string_view kNotAFont = "The file doesn't contain a TrueType font.";
constexpr std::string_view kNotFound = "File not found.";
constexpr std::string_view kNoNameTable = "Can't find the 'name' table.";
constexpr std::string_view kFamilyFinding = "Finding:          family-style-unique: ";
constexpr std::string_view kNoUsEnglish =
    "Can't find the U.S. English names for the Microsoft platform.";

// The text run (--any-font) and the JSON run (--json) of the same FILEs, walked together FILE
// by FILE and face by face against the models, with the classic run of each FILE's bytes.
class EveryFontCheck {
 public:
  EveryFontCheck(const Input& in, const CommandModel& line, const RunResult& text,
                 const RunResult& json)
      : in_(in), line_(line), text_(text), json_(json) {}

  void Compare() {
    const Channels textChannels = ChannelsOf(Form::kAnyFont);
    const Channels jsonChannels = ChannelsOf(Form::kJson);
    // ReportOut under --json: lines each ended by LF alone, each one JSON value; the strict
    // reader accepts nothing that could drive a terminal.
    REQUIRE(EndsWithLineEnd(json_.report, jsonChannels.reportLineEnd));
    jsonLines_ = Lines(json_.report, jsonChannels.reportLineEnd);
    REQUIRE(json_.console.empty());
    // The text report: lines ended, terminal-safe, the faces' reports one empty line apart.
    REQUIRE(EndsWithLineEnd(text_.report, textChannels.reportLineEnd));
    CheckTerminalSafe(text_.report, textChannels.reportLineEnd, in_.utf8);
    std::string_view console = text_.console;
    if (textChannels.banner) {
      REQUIRE(Take(console, BannerText(in_.utf8, textChannels.consoleLineEnd)));
    }
    console_ = Lines(console, textChannels.consoleLineEnd);
    std::vector<std::string_view> textLines = Lines(text_.report, textChannels.reportLineEnd);
    // Under --check the run's family findings follow the last report, an empty line before them.
    std::vector<std::string_view> familyLines;
    while (line_.check && !textLines.empty() && textLines.back().starts_with(kFamilyFinding)) {
      familyLines.insert(familyLines.begin(), textLines.back());
      textLines.pop_back();
    }
    if (!familyLines.empty() && !textLines.empty()) {
      REQUIRE(textLines.back().empty());
      textLines.pop_back();
    }
    segments_ = FaceReports(textLines);

    for (const FileRead& read : FilesRead(in_, line_.files)) CheckFile(read);

    if (line_.check) {
      if (CheckFamilyFindings(families_, Reader(), jsonLines_, nextObject_, familyLines, in_.utf8) >
          0) {
        found_ = true;
      }
      nextObject_ = jsonLines_.size();
    }
    REQUIRE(nextObject_ == jsonLines_.size());
    REQUIRE(nextSegment_ == segments_.size());
    REQUIRE(nextConsole_ == console_.size());
    REQUIRE(text_.exitCode == (!whole_ ? 1 : found_ ? 3 : 0));
    REQUIRE(json_.exitCode == text_.exitCode);
  }

 private:
  Json NextObject() {
    REQUIRE(nextObject_ < jsonLines_.size());
    return Reader().Read(jsonLines_[nextObject_++]);
  }
  // One reader for every input: its table keeps its size.
  static JsonLine& Reader() {
    static JsonLine reader;
    return reader;
  }
  std::string_view NextConsoleLine() {
    REQUIRE(nextConsole_ < console_.size());
    return console_[nextConsole_++];
  }
  const std::vector<std::string_view>& NextSegment() {
    REQUIRE(nextSegment_ < segments_.size());
    return segments_[nextSegment_++];
  }

  // The two Console lines of a load failure, each led by the FILE's or the face's lead.
  void ConsoleLoadFailure(std::string_view shown, std::string_view faceText, std::uint64_t code,
                          std::string_view message) {
    const std::string number = std::to_string(code);
    REQUIRE(IsLead(NextConsoleLine(), shown, faceText, {kLoadFailureText, number}));
    REQUIRE(IsLead(NextConsoleLine(), shown, faceText, {message}));
  }
  static bool IsLead(std::string_view line, std::string_view shown, std::string_view faceText,
                     std::initializer_list<std::string_view> rest) {
    if (faceText.empty()) {
      if (!Take(line, shown) || !Take(line, ": ")) return false;
    } else if (!Take(line, shown) || !Take(line, " (face ") || !Take(line, faceText) ||
               !Take(line, "): ")) {
      return false;
    }
    return IsLine(line, rest);
  }

  // A FILE that does not open or is not a font: one object, two Console lines.
  void FileFailed(std::string_view shown, std::string_view fileText, std::uint64_t code,
                  std::string_view message) {
    CheckFileFailedObject(NextObject(), fileText, code, message);
    ConsoleLoadFailure(shown, {}, code, message);
    whole_ = false;
  }

  const ClassicRun& Classic(const std::string& bytes) {
    auto found = classic_.find(bytes);
    if (found != classic_.end()) return found->second;
    return classic_.emplace(bytes, RunClassic(in_, bytes)).first->second;
  }

  // A web font the wrapper made and left whole, which the model reads as the font it wraps.
  static bool IsMadeWebFont(const FileSpec& file) {
    return file.wrap && file.wrap->kind != WrapKind::kCollection && !file.wrap->damaged;
  }

  void CheckFile(const FileRead& read) {
    const std::string shown = ShownName(read.path, in_.utf8, false);
    const std::string fileText = JsonFileName(read.path);
    const FileSpec* file = read.file;
    if (file == nullptr) return FileFailed(shown, fileText, 2, kNotFound);
    const bool web = IsMadeWebFont(*file);
    if (IsWebFont(file->bytes) && !web) {
      return CheckWebFont(shown, fileText, *file);
    }
    // A web font the wrapper made shows the faces of the font it wraps.
    const std::string& bytes = web ? file->wrap->original : file->bytes;
    const FacesModel faces = FacesOf(bytes);
    if (faces.offsets.empty()) return FileFailed(shown, fileText, 10005, kNotAFont);
    const ClassicRun& classic = Classic(file->bytes);
    for (std::size_t index = 0; index < faces.offsets.size(); ++index) {
      CheckFace(*file, faces, index, shown, fileText, classic);
    }
  }

  // A web font the model does not decode (as it stands, or damaged after wrapping): whatever it
  // answers, each object as the form has it and the text made from it.
  void CheckWebFont(std::string_view shown, std::string_view fileText, const FileSpec& file) {
    const ClassicRun& classic = Classic(file.bytes);
    REQUIRE(nextObject_ < jsonLines_.size());
    std::uint64_t faces = 1;
    for (std::uint64_t index = 0; index < faces; ++index) {
      const Json object = NextObject();
      REQUIRE(Text(object.At("file")) == fileText);
      if (!object.Has("index")) {
        REQUIRE(index == 0);
        REQUIRE(object.HasKeys({"file", "error"}));
        const Json error = object.At("error");
        REQUIRE(error.HasKeys({"code", "message"}));
        const std::uint64_t code = Unsigned(error.At("code"));
        REQUIRE(code == 10005 || code == 10002);
        ConsoleLoadFailure(shown, {}, code, Text(error.At("message")));
        whole_ = false;
        return;
      }
      faces = Unsigned(object.At("faces"));
      CheckFaceHeader(object, fileText, index, faces);
      const bool collection = BigEndian32(file.bytes, 4) == 0x74746366;  // ttcf
      std::array<char, 32> faceChars{};
      const std::string_view faceText = FaceText(collection, index, faces, faceChars);
      if (!object.Has("names") && !object.Has("classic")) {
        CheckNotAFontObject(object);
        ConsoleLoadFailure(shown, faceText, 10005, kNotAFont);
        whole_ = false;
      } else {
        const FaceObject face = CheckFaceObject(object, classic);
        CheckReadFace(face, shown, faceText, fileText, index);
      }
      // The faces of a collection that lie inside it follow one another.
      if (index + 1 < faces && !NextIsFace(fileText, index + 1)) break;
    }
  }

  bool NextIsFace(std::string_view fileText, std::uint64_t index) {
    if (nextObject_ == jsonLines_.size()) return false;
    const Json next = Reader().Read(jsonLines_[nextObject_]);
    return Text(next.At("file")) == fileText && next.Has("index") &&
           Unsigned(next.At("index")) == index;
  }

  static std::string_view FaceText(bool collection, std::uint64_t index, std::uint64_t faces,
                                   std::array<char, 32>& chars) {
    if (!collection) return {};
    return {chars.data(),
            static_cast<std::size_t>(std::snprintf(chars.data(), chars.size(), "%llu of %llu",
                                                   static_cast<unsigned long long>(index) + 1,
                                                   static_cast<unsigned long long>(faces)))};
  }

  // A face whose object the model reads but whose bytes it does not: the text from the JSON,
  // its findings from its values, its failure on the Console.
  void CheckReadFace(const FaceObject& face, std::string_view shown, std::string_view faceText,
                     std::string_view fileText, std::uint64_t index) {
    if (face.fields) {
      for (std::size_t k = 0; k < face.fields->size(); ++k) {
        REQUIRE(PlaceOf(face.fields->key(k)) != nullptr);
        CheckFieldShape((*face.fields)[k]);
      }
      // The report's lines begin once 'head' is found.
      if (face.fields->size() > 0 || (face.failure != "Can't find the 'head' table." &&
                                      face.failure != "The 'head' table is damaged.")) {
        const std::vector<std::string> lines = FieldLines(*face.fields);
        const std::vector<std::string_view>& segment = NextSegment();
        const std::size_t heading =
            CheckHeading(segment, shown, faceText, *face.names, in_.utf8, true);
        CheckFaceLines(face, segment, heading, lines, fileText, index);
      }
    }
    if (!face.failure.empty()) {
      REQUIRE(IsLead(NextConsoleLine(), shown, faceText, {face.failure}));
      whole_ = false;
    }
  }

  // After the heading: the field lines, the 'fvar' lines, and under --check the findings.
  void CheckFaceLines(const FaceObject& face, const std::vector<std::string_view>& segment,
                      std::size_t heading, const std::vector<std::string>& lines,
                      std::string_view fileText, std::uint64_t index,
                      const std::vector<std::vector<double>>* values = nullptr) {
    REQUIRE(segment.size() >= heading + lines.size());
    REQUIRE(std::equal(lines.begin(), lines.end(),
                       segment.begin() + static_cast<std::ptrdiff_t>(heading)));
    std::size_t at = heading + lines.size();
    if (face.axes) {
      at = CheckVariationLines(segment, at, *face.axes, *face.instances, in_.utf8, values);
    }
    // Under --check a face read whole ends with its findings.
    REQUIRE(face.findings.has_value() == (line_.check && face.failure.empty()));
    if (face.findings) {
      at = CheckFaceFindings(face, segment, at, in_.utf8, found_);
      if (auto family = FamilyFaceOf(face, fileText, index))
        families_.push_back(std::move(*family));
    }
    REQUIRE(segment.size() == at);
  }

  void CheckFace(const FileSpec& file, const FacesModel& faces, std::size_t index,
                 std::string_view shown, std::string_view fileText, const ClassicRun& classic) {
    // "N of M" in a collection, written in place: a face of thousands allocates nothing.
    std::array<char, 32> faceChars{};
    const std::string_view faceText = FaceText(faces.collection, index, faces.stored, faceChars);
    const Json object = NextObject();
    CheckFaceHeader(object, fileText, index, faces.stored);
    const std::uint64_t offset = faces.offsets[index];
    const bool web = IsMadeWebFont(file);
    const std::string& bytes = web ? file.wrap->original : file.bytes;
    if (!FontAt(bytes, offset)) {
      CheckNotAFontObject(object);
      ConsoleLoadFailure(shown, faceText, 10005, kNotAFont);
      whole_ = false;
      return;
    }

    const FaceObject face = CheckFaceObject(object, classic);
    const TablesModel tables = TablesOf(bytes, offset);
    std::optional<std::vector<std::string_view>> segment;
    if (!face.names) {
      REQUIRE(face.failure == (tables.name ? kNoUsEnglish : kNoNameTable));
    } else {
      REQUIRE(tables.name.has_value());
      const FieldsModel model = FieldsOf(bytes, tables);
      REQUIRE(face.failure == model.failure);
      CheckFields(*face.fields, bytes, model, web);
      CheckVariations(face, bytes, model, web);
      if (model.headFound) {
        // The text report's field lines are made from the JSON's.
        const std::vector<std::string> lines = FieldLines(*face.fields);
        segment = NextSegment();
        const std::size_t heading =
            CheckHeading(*segment, shown, faceText, *face.names, in_.utf8, web);
        const std::vector<std::vector<double>> values = CoordinatesOf(bytes, model);
        CheckFaceLines(face, *segment, heading, lines, fileText, index, &values);
      }
    }
    if (!face.failure.empty()) {
      REQUIRE(IsLead(NextConsoleLine(), shown, faceText, {face.failure}));
      whole_ = false;
    }

    // The classic run of the same bytes shows the same lines but the first.
    if (classic.reported && !faces.collection) {
      CheckAgainstClassic(segment, false, classic, {}, face.failure);
    }
    if (!file.wrap || (!web && index >= file.wrap->faces.size())) return;
    // A web font shows what the font it wraps shows, each offset from the start of its table.
    if (web) {
      const ClassicRun& original = Classic(file.wrap->original);
      if (original.reported) {
        CheckAgainstClassic(segment, false, original, {0, &tables}, face.failure);
      }
      return;
    }
    // And the font a wrapper's face points at, but for its offsets and the Face line.
    if (file.wrap->faces[index] == 0 && IsOriginalFont(*file.wrap)) {
      const ClassicRun& original = Classic(file.wrap->original);
      if (original.reported) {
        CheckAgainstClassic(segment, true, original, {file.wrap->header, nullptr}, face.failure);
      }
    }
  }

  const Input& in_;
  const CommandModel& line_;
  const RunResult& text_;
  const RunResult& json_;
  std::vector<std::string_view> jsonLines_;
  std::size_t nextObject_ = 0;
  std::vector<std::vector<std::string_view>> segments_;
  std::size_t nextSegment_ = 0;
  std::vector<std::string_view> console_;
  std::size_t nextConsole_ = 0;
  std::map<std::string, ClassicRun, std::less<>> classic_;
  bool whole_ = true;
  bool found_ = false;  // a finding was written
  std::vector<FamilyFace> families_;
};

}  // namespace

void CheckEveryFont(const Input& in) {
  const FileSystem files = FilesOf(in);
  const CommandModel line = ReadArguments(in.arguments);
  const RunResult own = Run(in, in.arguments, files, true).result;
  if (line.files.empty()) {
    // An option and no FILE: the usage text, with the banner as the form has it.
    REQUIRE(IsUsage(own.console, ChannelsOf(line.form())));
    REQUIRE(own.exitCode == 1 && own.report.empty());
  } else {
    std::vector<std::string> other = {std::string(line.json ? kAnyFont : kJson)};
    if (line.check) other.emplace_back(kCheck);
    other.emplace_back("--");
    other.insert(other.end(), line.files.begin(), line.files.end());
    const RunResult derived = Run(in, other, files, true).result;
    EveryFontCheck(in, line, line.json ? derived : own, line.json ? own : derived).Compare();
  }
  if (in.Varies()) CheckAgainstReference(in, own, Run(in, in.arguments, files, false), &line);
}

}  // namespace fontskim::fuzz
