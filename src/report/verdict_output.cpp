/*
 * Writes findings as text lines or as JSON. A text line opens with the label and rule from Lead,
 * and its message then passes one character at a time through SafeUtf8; JSON strings go to
 * JsonLine unfiltered. The two face writers only append to what the caller holds, while the two
 * family writers also send to the platform as they go.
 */
#include "report/verdict_output.h"

#include <memory>

#include "report/json_line.h"
#include "text/safe_text.h"
#include "text/unicode.h"

namespace fontskim::report {
namespace {

constexpr std::string_view kLabel = "Finding:          ";

// Appends UTF-8 text as the terminal may be shown it: each character through the one
// terminal-safe function.
void SafeUtf8(Lines& lines, std::string_view utf8, bool localeUtf8) {
  // Each round removes at least one byte, so malformed input cannot stall the loop, and the test
  // for empty keeps WellFormedSequence from reading a first byte that is not there. Bytes C3 28
  // come out as "?" and then "(", as C3 starts no sequence and is dropped alone.
  while (!utf8.empty()) {
    const text::Decoded sequence = text::WellFormedSequence(utf8);
    const char32_t c = sequence.length == 0 ? text::kNotACharacter : sequence.character;
    char shown[4];
    lines.Text({shown, text::ShownBytes(c, localeUtf8, shown)});
    utf8.remove_prefix(sequence.length == 0 ? 1 : sequence.length);
  }
}

void Lead(Lines& lines, std::string_view rule) {
  lines.Text(kLabel).Text(rule).Text(": ");
}

}  // namespace

void WriteFindingLines(Lines& lines, const std::vector<Finding>& findings, bool utf8) {
  for (const Finding& finding : findings) {
    Lead(lines, finding.rule);
    SafeUtf8(lines, finding.message, utf8);
    lines.End();
  }
}

void WriteJsonFindings(JsonLine& out, const std::vector<Finding>& findings) {
  out.Raw("[");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    if (i != 0) out.Raw(",");
    out.Raw("{").Key("rule").Word(finding.rule);
    out.NextKey("message").String(finding.message);
    out.NextKey("at").Raw("[");
    for (std::size_t j = 0; j < finding.at.size(); ++j) {
      const FindingAt& at = finding.at[j];
      if (j != 0) out.Raw(",");
      out.Raw("{").Key("table").Word(at.table);
      out.NextKey("field").String(at.field);
      out.NextKey("offset");
      // Tests whether there is an offset, not its value: an offset of 0 is written as 0, and only
      // an absent one as null.
      if (at.offset) {
        out.Number(*at.offset);
      } else {
        out.Raw("null");
      }
      out.NextKey("tableOffset").Number(at.tableOffset).Raw("}");
    }
    out.Raw("]}");
  }
  out.Raw("]");
}

void WriteFamilyLines(platform::Platform& platform, Lines& lines,
                      const std::vector<FamilyClash>& clashes, bool utf8, bool earlierLines) {
  if (clashes.empty()) return;
  // Comes after the return above, so that a run without clashes gets no stray empty line.
  if (earlierLines) lines.End();
  // A file's name as the report's heading shows it; held apart, as it may be long.
  const auto shown = std::make_unique<text::PlainText>();
  for (const FamilyClash& clash : clashes) {
    Lead(lines, kFamilyStyleUnique);
    // A family of many faces has a long line: it goes out a piece at a time.
    for (const MessagePiece& piece : clash.message) {
      if (piece.fileName) {
        // Without this, earlier names would stay in front of this one, and once a name had been
        // cut nothing more would be appended.
        shown->Clear();
        shown->AppendBytes(piece.bytes, utf8);
        lines.Text(shown->view());
      } else {
        SafeUtf8(lines, piece.bytes, utf8);
      }
      lines.Send(platform);
    }
    lines.End();
    lines.Send(platform);
  }
}

void WriteFamilyJson(platform::Platform& platform, const std::vector<FamilyClash>& clashes) {
  JsonLine out;
  for (const FamilyClashes& family : FamilyRule::ByFamily(clashes)) {
    out.Raw("{").Key("family").String(family.family);
    out.NextKey("findings").Raw("[");
    for (std::size_t i = 0; i < family.clashes.size(); ++i) {
      const FamilyClash& clash = *family.clashes[i];
      if (i != 0) out.Raw(",");
      out.Raw("{").Key("rule").Word(kFamilyStyleUnique);
      out.NextKey("message").String(FamilyRule::JoinedMessage(clash));
      out.NextKey("faces").Raw("[");
      for (std::size_t j = 0; j < clash.faces.size(); ++j) {
        if (j != 0) out.Raw(",");
        out.Raw("{").Key("file").String(clash.faces[j].file);
        out.NextKey("index").Number(clash.faces[j].index).Raw("}");
      }
      out.Raw("]}");
    }
    // Each family ends its own line, so the one JsonLine serves them all in turn.
    out.Raw("]}").End(platform);
  }
}

}  // namespace fontskim::report
