/*
 * Turns a font's name strings into displayable text and writes them as the heading above the
 * report's field lines. DecodeNames must run before WriteHeading, which takes the converted text
 * from ShownNames but still asks the classification whether an optional name was found.
 * kMoreHeadingNameIds, kMoreHeadingLabels and ShownNames::more share one index, so their entries
 * must stay in the same order.
 */
#include "report/names.h"

namespace fontskim::report {
namespace {

void WriteLine(Lines& lines, std::string_view label, std::string_view value = {}) {
  lines.Text(label).Text(value).End();
}

// Each label 18 characters, as the classic heading's.
constexpr std::array<std::string_view, kMoreHeadingNameIds.size()> kMoreHeadingLabels = {
    "Typo family name: ", "Typo style name:  ", "WWS family name:  ", "WWS style name:   ",
    "PostScript name:  "};

}  // namespace

void DecodeName(std::u16string_view units, bool utf8, NameText& text) {
  // AppendUtf16 adds to what is there, so clearing first lets a NameText be filled again.
  text.Clear();
  text.AppendUtf16(units, utf8);
}

void DecodeNames(const truetype::Classification& c, bool utf8, ShownNames& names) {
  DecodeName(c.familyName.view(), utf8, names.familyName);
  DecodeName(c.styleName.view(), utf8, names.styleName);
  DecodeName(c.fullName.view(), utf8, names.fullName);
  for (std::size_t i = 0; i < kMoreHeadingNameIds.size(); ++i) {
    // names is indexed by name ID: i = 4 reads ID 6 into more[4].
    const truetype::NameString& name = c.names[kMoreHeadingNameIds[i]];
    // Shown as the family name is: its first 255 units at most.
    DecodeName(name.view().substr(0, truetype::kMaxNameUnits), utf8, names.more[i]);
  }
}

void WriteHeading(Lines& lines, std::string_view fileName, const ShownNames& names,
                  const std::optional<FaceNumber>& face, const truetype::Classification& c) {
  WriteLine(lines, "File name:        ", fileName);
  if (face) {
    lines.Text("Face:             ").Decimal(face->number).Text(" of ").Decimal(face->of).End();
  }
  WriteLine(lines, "Font family name: ", names.familyName.view());
  WriteLine(lines, "Style name:       ", names.styleName.view());
  WriteLine(lines, "Full font name:   ", names.fullName.view());
  for (std::size_t i = 0; i < kMoreHeadingNameIds.size(); ++i) {
    // Tests found rather than the text's length, so a name that is present but empty still gets
    // its line.
    if (c.names[kMoreHeadingNameIds[i]].found) {
      WriteLine(lines, kMoreHeadingLabels[i], names.more[i].view());
    }
  }
  WriteLine(lines, "");
  WriteLine(lines, "The hex number in brackets at the beginning of the line is the offset of the");
  WriteLine(lines, c.offsetsFromTables ? "field from the beginning of its table."
                                       : "field from the beginning of the font file.");
  WriteLine(lines, "");
}

}  // namespace fontskim::report
