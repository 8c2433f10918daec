#include "report/json.h"

#include <array>
#include <charconv>
#include <cstring>

#include "report/fields.h"
#include "report/json_writer.h"
#include "report/verdict_output.h"
#include "text/decimal_text.h"
#include "text/safe_text.h"
#include "text/unicode.h"
#include "truetype/load_status.h"

namespace fontskim::report {
namespace {

using truetype::Classification;
using truetype::Step;

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// One object's line, handed to ReportOut a buffer at a time: a long name or file name is never
// cut, and an ordinary face goes in one write.
class JsonLine {
 public:
  explicit JsonLine(platform::Platform& platform) : platform_(platform) {}

  // Punctuation, numbers and literals: text that needs no escape.
  JsonLine& Raw(std::string_view text) {
    while (text.size() > chars_.size() - length_) {
      const std::size_t room = chars_.size() - length_;
      std::memcpy(chars_.data() + length_, text.data(), room);
      length_ += room;
      text.remove_prefix(room);
      Flush();
    }
    if (!text.empty()) std::memcpy(chars_.data() + length_, text.data(), text.size());
    length_ += text.size();
    return *this;
  }
  JsonLine& Number(std::uint64_t value) { return Raw(text::DecimalText(value).view()); }
  JsonLine& Boolean(bool value) { return Raw(value ? "true" : "false"); }

  // A string of bytes read from the left: each well-formed UTF-8 sequence is its character, each
  // byte that starts none is U+FFFD.
  JsonLine& String(std::string_view bytes) {
    Raw("\"");
    while (!bytes.empty()) {
      bytes.remove_prefix(Plain(bytes));
      if (bytes.empty()) break;
      const text::Decoded sequence = text::WellFormedSequence(bytes);
      Character(sequence.length == 0 ? kReplacement : sequence.character);
      bytes.remove_prefix(sequence.length == 0 ? 1 : sequence.length);
    }
    return Raw("\"");
  }
  // A string of UTF-16 units; a surrogate without its partner is U+FFFD.
  JsonLine& String(std::u16string_view units) {
    Raw("\"");
    while (!units.empty()) {
      units.remove_prefix(Plain(units));
      if (units.empty()) break;
      const text::Decoded decoded = text::FirstUtf16Character(units);
      const char32_t c = decoded.character;
      Character(text::IsHighSurrogate(c) || text::IsLowSurrogate(c) ? kReplacement : c);
      units.remove_prefix(decoded.length);
    }
    return Raw("\"");
  }

  // `"name":`, opening the object's first member (or, with a comma, a later one).
  JsonLine& Key(std::string_view name) { return String(name).Raw(":"); }
  JsonLine& NextKey(std::string_view name) { return Raw(",").Key(name); }

  // Ends the line with LF and hands it over.
  void End() {
    Raw("\n");
    Flush();
  }

 private:
  void Put(char c) {
    if (length_ == chars_.size()) Flush();
    chars_[length_++] = c;
  }
  // Writes the run of printable ASCII that needs no escape at the start of units (bytes or
  // UTF-16 units), most of every string; answers how many it took.
  template <class Char>
  std::size_t Plain(std::basic_string_view<Char> units) {
    std::size_t n = 0;
    for (; n < units.size(); ++n) {
      const std::uint32_t c = text::UnitValue(units[n]);
      if (c - 0x20 >= 0x5F || c == '"' || c == '\\') break;
      Put(static_cast<char>(c));
    }
    return n;
  }
  void Flush() {
    if (length_ != 0) platform_.WriteReport({chars_.data(), length_});
    length_ = 0;
  }

  // The one escaper every string's characters go through: '"' and '\' by a backslash, the
  // controls and what reorders a line as \u escapes, so no line can drive a terminal; every
  // other character as its UTF-8.
  void Character(char32_t c) {
    if (c == '"' || c == '\\') {
      Put('\\');
      Put(static_cast<char>(c));
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || text::ReordersText(c)) {
      constexpr char kDigits[] = "0123456789abcdef";
      Raw("\\u");
      for (int shift = 12; shift >= 0; shift -= 4) Put(kDigits[(c >> shift) & 0xF]);
    } else {
      char bytes[4];
      Raw({bytes, text::EncodeUtf8(c, bytes)});
    }
  }

  platform::Platform& platform_;
  std::array<char, 4096> chars_;
  std::size_t length_ = 0;
};

namespace {

void Names(JsonLine& out, const Classification& c) {
  auto name = [&out](std::string_view key, const truetype::NameUnits& units) -> JsonLine& {
    out.Key(key);
    return units.found ? out.String(units.view()) : out.Raw("null");
  };
  out.Raw("{");
  name("family", c.familyName).Raw(",");
  name("style", c.styleName).Raw(",");
  name("full", c.fullName).Raw("}");
}

// The signed 16.16 value exactly, as the shortest decimal that reads back as the same double.
void ItalicAngle(JsonLine& out, std::uint32_t raw) {
  const double angle = static_cast<std::int32_t>(raw) / 65536.0;
  std::array<char, 32> chars;
  const auto result = std::to_chars(chars.data(), chars.data() + chars.size(), angle);
  out.Raw({chars.data(), static_cast<std::size_t>(result.ptr - chars.data())});
}

// A field's value and the words of the report's lines.
void FieldValue(JsonLine& out, Step step, const Classification& c) {
  switch (step) {
    case Step::kMacStyle:
      out.Number(c.macStyle.value).NextKey("words").String(MacStyleWord(c.macStyle.value));
      return;
    case Step::kUsWeightClass:
      out.Number(c.usWeightClass.value)
          .NextKey("words")
          .String(WeightClassName(c.usWeightClass.value));
      return;
    case Step::kUsWidthClass:
      out.Number(c.usWidthClass.value)
          .NextKey("words")
          .String(WidthClassName(c.usWidthClass.value));
      return;
    case Step::kSFamilyClass: {
      const std::uint16_t familyClass = c.sFamilyClass.value;
      const auto classByte = static_cast<std::uint8_t>(familyClass >> 8);
      out.Number(familyClass).NextKey("class").Number(classByte);
      out.NextKey("subclass").Number(familyClass & 0xFFu);
      out.NextKey("words").String(FamilyClassName(classByte));
      return;
    }
    case Step::kPanose: {
      const auto& panose = c.panose.value;
      out.Raw("[");
      for (std::size_t i = 0; i < panose.size(); ++i) {
        if (i != 0) out.Raw(",");
        out.Number(panose[i]);
      }
      out.Raw("]");
      out.NextKey("familyType").String(PanoseFamilyTypeName(panose[0]));
      out.NextKey("serifStyle").String(PanoseSerifStyleName(panose[1]));
      out.NextKey("weight").String(PanoseWeightName(panose[2]));
      out.NextKey("proportional").Boolean(PanoseProportional(panose[3]));
      return;
    }
    case Step::kFsSelection: {
      const std::uint16_t selection = c.fsSelection.value;
      out.Number(selection).NextKey("attributes").Raw("[");
      bool any = false;
      ForEachSelectionWord(selection, [&](std::string_view word) {
        if (any) out.Raw(",");
        out.String(word);
        any = true;
      });
      out.Raw("]");
      return;
    }
    case Step::kItalicAngle:
      ItalicAngle(out, c.italicAngle.value);
      out.NextKey("words").String(FixedPointText(c.italicAngle.value).view());
      return;
    case Step::kIsFixedPitch:
      out.Number(c.isFixedPitch.value)
          .NextKey("words")
          .String(FixedPitchWord(c.isFixedPitch.value));
      return;
    default:
      return;  // the steps that find a table show no field
  }
}

void Fields(JsonLine& out, const Classification& c) {
  out.Raw("{");
  for (const ShownField& field : kShownFields) {
    if (!c.Read(field.step)) break;
    if (&field != &kShownFields.front()) out.Raw(",");
    out.Key(field.name).Raw("{");
    out.Key("table").String(field.table);
    out.NextKey("offset").Number(field.offset(c));
    out.NextKey("value");
    FieldValue(out, field.step, c);
    out.Raw("}");
  }
  out.Raw("}");
}

// {"code":N,"message":M}, without the message where there is none.
void Numbered(JsonLine& out, LoadStatus code, std::string_view message) {
  out.Raw("{").Key("code").Number(code);
  if (!message.empty()) out.NextKey("message").String(message);
  out.Raw("}");
}

}  // namespace

void WriteJsonFace(platform::Platform& platform, const JsonFace& face) {
  JsonLine out(platform);
  out.Raw("{").Key("file").String(face.file);
  if (face.fileError) {
    Numbered(out.NextKey("error"), *face.fileError, face.errorMessage);
    out.Raw("}").End();
    return;
  }
  out.NextKey("index").Number(face.index);
  out.NextKey("faces").Number(face.faces);
  if (face.notAFont) {
    Numbered(out.NextKey("error"), kNotTrueType, face.errorMessage);
    out.Raw("}").End();
    return;
  }
  const Classification* c = face.classification;
  // The fields are read only once the names are.
  if (c != nullptr && c->Read(Step::kNames)) {
    Names(out.NextKey("names"), *c);
    Fields(out.NextKey("fields"), *c);
  }
  if (face.findings != nullptr) WriteJsonFindings(out.NextKey("findings"), *face.findings);
  if (face.classic) Numbered(out.NextKey("classic"), face.classic->code, face.classic->message);
  if (c != nullptr && c->stoppedAt != Step::kComplete) {
    out.NextKey("error").Raw("{").Key("message").String(face.errorMessage).Raw("}");
  }
  out.Raw("}").End();
}

JsonLine& JsonRaw(JsonLine& out, std::string_view text) {
  return out.Raw(text);
}
JsonLine& JsonNumber(JsonLine& out, std::uint64_t value) {
  return out.Number(value);
}
JsonLine& JsonString(JsonLine& out, std::string_view bytes) {
  return out.String(bytes);
}
JsonLine& JsonString(JsonLine& out, std::u16string_view units) {
  return out.String(units);
}

void WriteJsonLine(platform::Platform& platform, const std::function<void(JsonLine&)>& write) {
  JsonLine out(platform);
  write(out);
  out.End();
}

}  // namespace fontskim::report
