#include "report/names.h"

#include "report/report.h"

namespace fontskim::report {
namespace {

void WriteLine(Lines& lines, std::string_view label, std::string_view value = {}) {
  lines.Text(label).Text(value).End();
}

}  // namespace

void DecodeNames(const truetype::Classification& c, bool utf8, ShownNames& names) {
  DecodeName(c.familyName.view(), utf8, names.familyName);
  DecodeName(c.styleName.view(), utf8, names.styleName);
  DecodeName(c.fullName.view(), utf8, names.fullName);
}

void WriteHeading(Lines& lines, std::string_view fileName, const ShownNames& names,
                  const std::optional<FaceNumber>& face) {
  WriteLine(lines, "File name:        ", fileName);
  if (face) {
    lines.Text("Face:             ").Decimal(face->number).Text(" of ").Decimal(face->of).End();
  }
  WriteLine(lines, "Font family name: ", names.familyName.view());
  WriteLine(lines, "Style name:       ", names.styleName.view());
  WriteLine(lines, "Full font name:   ", names.fullName.view());
  WriteLine(lines, "");
  WriteLine(lines, "The hex number in brackets at the beginning of the line is the offset of the");
  WriteLine(lines, "field from the beginning of the font file.");
  WriteLine(lines, "");
}

}  // namespace fontskim::report
