#include "report/names.h"

#include "report/report.h"

namespace fontskim::report {
namespace {

void WriteLine(platform::Platform& platform, Line& line, std::string_view label,
               std::string_view value = {}) {
  line.Text(label).Text(value);
  line.WriteTo(platform);
}

}  // namespace

void DecodeNames(const truetype::Classification& c, bool utf8, ShownNames& names) {
  DecodeName(c.familyName.view(), utf8, names.familyName);
  DecodeName(c.styleName.view(), utf8, names.styleName);
  DecodeName(c.fullName.view(), utf8, names.fullName);
}

void WriteHeading(platform::Platform& platform, Line& line, std::string_view fileName,
                  const ShownNames& names, const std::optional<FaceNumber>& face) {
  WriteLine(platform, line, "File name:        ", fileName);
  if (face) {
    line.Text("Face:             ").Decimal(face->number).Text(" of ").Decimal(face->of);
    line.WriteTo(platform);
  }
  WriteLine(platform, line, "Font family name: ", names.familyName.view());
  WriteLine(platform, line, "Style name:       ", names.styleName.view());
  WriteLine(platform, line, "Full font name:   ", names.fullName.view());
  WriteLine(platform, line, "");
  WriteLine(platform, line,
            "The hex number in brackets at the beginning of the line is the offset of the");
  WriteLine(platform, line, "field from the beginning of the font file.");
  WriteLine(platform, line, "");
}

}  // namespace fontskim::report
