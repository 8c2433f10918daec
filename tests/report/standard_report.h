// The report of StandardFont(), line by line, written out from the font's known values; only the
// offsets depend on where the builder laid the tables.
#pragma once

#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "support/expected_text.h"

namespace fontskim::testing {

// Line numbers (from 0) of the report's field lines.
enum ReportLine : std::size_t {
  kMacStyleLine = 8,
  kWeightLine,
  kWidthLine,
  kFamilyClassLine,
  kFamilyClassNameLine,
  kPanoseLine,
  kFamilyTypeLine,
  kSerifStyleLine,
  kPanoseWeightLine,
  kProportionLine,
  kSelectionLine,
  kAttributesLine,
  kItalicAngleLine,
  kFixedPitchLine,
  kReportLines,
  // The second form's lines after them.
  kFsTypeLine = kReportLines,
  kFsTypeAttributesLine,
  kVendorLine,
  kNumGlyphsLine,
  kAnyFontReportLines
};

inline std::vector<std::string> StandardReportLines(const FontBuilder& font,
                                                    const std::string& shownName = "FONT.TTF") {
  const std::size_t head = font.OffsetOf("head");
  const std::size_t os2 = font.OffsetOf("OS/2");
  const std::size_t post = font.OffsetOf("post");
  return {
      "File name:        " + shownName,
      "Font family name: Sample",
      "Style name:       Regular",
      "Full font name:   Sample Regular",
      "",
      "The hex number in brackets at the beginning of the line is the offset of the",
      "field from the beginning of the font file.",
      "",
      OffsetColumn(head + 44) + "'head' table 'macStyle': hex 0000 = regular",
      OffsetColumn(os2 + 4) + "'OS/2' table 'usWeightClass': decimal 400 = Normal (Regular)",
      OffsetColumn(os2 + 6) + "'OS/2' table 'usWidthClass': decimal 5 = Medium (normal)",
      OffsetColumn(os2 + 30) + "'OS/2' table 'sFamilyClass': decimal 2053",
      kIndent + "Family class 8 (Sans Serif), family subclass: 5",
      OffsetColumn(os2 + 32) + "'OS/2' table 'Panose': decimal 2 11 6 4 2 2 2 2 2 4",
      kIndent + "FamilyType = Text and Display",
      kIndent + "SerifStyle = Normal Sans",
      kIndent + "Weight = Medium",
      kIndent + "Proportional-spaced = true",
      OffsetColumn(os2 + 62) + "'OS/2' table 'fsSelection': hex 0040",
      kIndent + "Attributes = regular",
      OffsetColumn(post + 4) + "'post' table 'italicAngle': decimal 0.0000",
      OffsetColumn(post + 12) + "'post' table 'isFixedPitch': false",
  };
}

// The report --any-font writes of StandardFont(): the classic report's lines, then fsType,
// achVendID and numGlyphs (when it lists 'maxp').
inline std::vector<std::string> AnyFontReportLines(const FontBuilder& font,
                                                   const std::string& shownName = "FONT.TTF") {
  std::vector<std::string> lines = StandardReportLines(font, shownName);
  const std::size_t os2 = font.OffsetOf("OS/2");
  lines.push_back(OffsetColumn(os2 + 8) + "'OS/2' table 'fsType': hex 0000");
  lines.push_back(kIndent + "Attributes = installable");
  lines.push_back(OffsetColumn(os2 + 58) + "'OS/2' table 'achVendID': 'TEST'");
  if (const std::size_t maxp = font.OffsetOf("maxp"); maxp != 0) {
    lines.push_back(OffsetColumn(maxp + 4) + "'maxp' table 'numGlyphs': decimal " +
                    std::to_string(kStandardNumGlyphs));
  }
  return lines;
}

// The first count lines.
inline std::vector<std::string> First(const std::vector<std::string>& lines, std::size_t count) {
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The first count lines of the report, as ReportOut holds them.
inline std::string FirstLines(const std::vector<std::string>& lines, std::size_t count) {
  return CrLf(First(lines, count));
}

}  // namespace fontskim::testing
