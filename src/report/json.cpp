/*
 * Builds one JSON line per face in a JsonLine and hands it over with End. WriteJsonFace chooses
 * which members appear and returns early for a file error or a face that is not a font. Names and
 * Fields write the nested objects, each right after its key. Text from outside goes through String
 * or Latin1, which alternate between Plain for runs copied as they are and Character for one
 * character to escape or encode.
 */
#include "report/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "report/fields.h"
#include "report/json_line.h"
#include "report/variations.h"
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

JsonLine& JsonLine::Fixed(std::int32_t value) {
  return Raw(ShortestFixedText(value).view());
}

JsonLine& JsonLine::String(std::string_view bytes) {
  Raw("\"");
  while (!bytes.empty()) {
    // Once Plain returns, bytes is empty or starts with something only Character can write.
    bytes.remove_prefix(Plain(bytes));
    if (bytes.empty()) break;
    const text::Decoded sequence = text::WellFormedSequence(bytes);
    // Length 0 marks a byte that starts no well-formed sequence. Just that byte is dropped, so the
    // loop moves on and the next byte gets its own try: 41 FF 42 gives A, U+FFFD, B.
    Character(sequence.length == 0 ? kReplacement : sequence.character);
    bytes.remove_prefix(sequence.length == 0 ? 1 : sequence.length);
  }
  return Raw("\"");
}

JsonLine& JsonLine::String(std::u16string_view units) {
  Raw("\"");
  while (!units.empty()) {
    units.remove_prefix(Plain(units));
    if (units.empty()) break;
    const text::Decoded decoded = text::FirstUtf16Character(units);
    const char32_t c = decoded.character;
    // A surrogate that is still one after decoding had no partner. D83D 0041 gives U+FFFD, then A.
    Character(text::IsHighSurrogate(c) || text::IsLowSurrogate(c) ? kReplacement : c);
    units.remove_prefix(decoded.length);
  }
  return Raw("\"");
}

JsonLine& JsonLine::Latin1(std::span<const unsigned char> bytes) {
  Raw("\"");
  std::string_view chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!chars.empty()) {
    chars.remove_prefix(Plain(chars));
    if (chars.empty()) break;
    // Without the cast, a byte such as E9 would turn into a huge value where char is signed. With
    // it, E9 is U+00E9 and is written as the two bytes C3 A9.
    Character(static_cast<unsigned char>(chars.front()));
    chars.remove_prefix(1);
  }
  return Raw("\"");
}

namespace {

// The ASCII characters a JSON string holds as they are: the printable ones but '"' and '\\'.
constexpr std::array<bool, 128> kPlainAscii = [] {
  std::array<bool, 128> plain{};
  for (std::size_t c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

template <class Char>
bool IsPlain(Char unit) {
  const std::uint32_t c = text::UnitValue(unit);
  // The size test must come first, as it keeps units of 128 and above from indexing past the
  // table.
  return c < kPlainAscii.size() && kPlainAscii[c];
}

}  // namespace

template <class Char>
std::size_t JsonLine::Plain(std::basic_string_view<Char> units) {
  // Room for the whole of units, each plain unit being one byte; only the run is taken.
  char* out = line_.Spare(units.size());
  std::size_t n = 0;
  while (n < units.size() && IsPlain(units[n])) {
    out[n] = static_cast<char>(units[n]);
    ++n;
  }
  // Nothing may be appended between Spare and here, since growing would move the buffer that out
  // points into.
  line_.Take(n);
  return n;
}

// '"' and '\' by a backslash, the controls and what reorders a line as \u escapes, so no line can
// drive a terminal; every other character as its UTF-8.
void JsonLine::Character(char32_t c) {
  if (c == '"' || c == '\\') {
    const char escaped[2] = {'\\', static_cast<char>(c)};
    Raw({escaped, 2});
  } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || text::ReordersText(c)) {
    constexpr char kDigits[] = "0123456789abcdef";
    char escaped[6] = {'\\', 'u'};
    for (std::size_t i = 0; i < 4; ++i) escaped[2 + i] = kDigits[(c >> (12 - 4 * i)) & 0xF];
    Raw({escaped, 6});
  } else {
    char bytes[4];
    Raw({bytes, text::EncodeUtf8(c, bytes)});
  }
}

namespace {

// The name IDs beyond the three of the heading that "names" holds, with their keys, in ID order.
struct NameKey {
  std::uint16_t id;
  std::string_view key;
};
// Each id is used directly as an index into c.names, so an added one must be within its range.
constexpr std::array<NameKey, 22> kNameKeys = {{
    {0, "copyright"},
    {3, "uniqueID"},
    {5, "version"},
    {6, "postScriptName"},
    {7, "trademark"},
    {8, "manufacturer"},
    {9, "designer"},
    {10, "description"},
    {11, "vendorURL"},
    {12, "designerURL"},
    {13, "license"},
    {14, "licenseURL"},
    {16, "typographicFamily"},
    {17, "typographicSubfamily"},
    {18, "compatibleFull"},
    {19, "sampleText"},
    {20, "postScriptCIDName"},
    {21, "wwsFamily"},
    {22, "wwsSubfamily"},
    {23, "lightBackgroundPalette"},
    {24, "darkBackgroundPalette"},
    {25, "variationsPostScriptNamePrefix"},
}};

void Names(JsonLine& out, const Classification& c) {
  auto name = [&out](std::string_view key, const truetype::NameUnits& units) -> JsonLine& {
    out.Key(key);
    // These three keys are written even when the name was not found, with null as value. The names
    // below are left out instead, and can start with a comma because these came first.
    return units.found ? out.String(units.view()) : out.Raw("null");
  };
  out.Raw("{");
  name("family", c.familyName).Raw(",");
  name("style", c.styleName).Raw(",");
  name("full", c.fullName);
  for (const NameKey& key : kNameKeys) {
    const truetype::NameString& whole = c.names[key.id];
    if (whole.found) out.NextKey(key.key).String(whole.view());
  }
  out.Raw("}");
}

void Fields(JsonLine& out, const Classification& c) {
  out.Raw("{");
  bool first = true;
  for (const ShownField& field : kShownFields) {
    // Ends at the first field whose step was not read, so the table's order matters: a field
    // placed after it is not written, even if its own step was read. A field that is merely not
    // shown is skipped.
    if (!c.Read(field.step)) break;
    if (!IsShown(field, c)) continue;
    const FieldPlace place = field.place(c);
    // The comma hangs on whether a field was written, not on its position, as the first ones may
    // be skipped.
    out.Raw(first ? "\"" : ",\"").Raw(field.name).Raw("\":{\"table\":");
    out.Word(field.table).NextKey("offset");
    if (c.offsetsFromTables) {
      out.Raw("null");
    } else {
      out.Number(place.offset);
    }
    out.NextKey("tableOffset").Number(place.tableOffset).NextKey("value");
    field.json(out, c);
    out.Raw("}");
    first = false;
  }
  out.Raw("}");
}

// {"code":N,"message":M}, without the message where there is none.
void Numbered(JsonLine& out, LoadStatus code, std::string_view message) {
  out.Raw("{").Key("code").Number(code);
  if (!message.empty()) out.NextKey("message").Word(message);
  out.Raw("}");
}

}  // namespace

void WriteJsonFace(platform::Platform& platform, const JsonFace& face) {
  JsonLine out;
  out.Raw("{").Key("file").String(face.file);
  if (face.fileError) {
    // NextKey runs before the call, so the key is on the line when Numbered opens its object.
    Numbered(out.NextKey("error"), *face.fileError, face.errorMessage);
    out.Raw("}").End(platform);
    return;
  }
  out.NextKey("index").Number(face.index);
  out.NextKey("faces").Number(face.faces);
  if (face.notAFont) {
    Numbered(out.NextKey("error"), kNotTrueType, face.errorMessage);
    out.Raw("}").End(platform);
    return;
  }
  // May be null, so each later use tests it first.
  const Classification* c = face.classification;
  // The fields are read only once the names are.
  if (c != nullptr && c->Read(Step::kNames)) {
    Names(out.NextKey("names"), *c);
    Fields(out.NextKey("fields"), *c);
    WriteVariationsJson(out, *c);
    if (face.findings != nullptr) WriteJsonFindings(out.NextKey("findings"), *face.findings);
  }
  if (face.classic) Numbered(out.NextKey("classic"), face.classic->code, face.classic->message);
  // A face whose reading stopped after the names still has its names and fields above, followed by
  // this error, which holds a message but no code.
  if (c != nullptr && c->stoppedAt != Step::kComplete) {
    out.NextKey("error").Raw("{").Key("message").Word(face.errorMessage).Raw("}");
  }
  out.Raw("}").End(platform);
}

}  // namespace fontskim::report
