#include "report/names.h"

#include <algorithm>

#include "image/image_bytes.h"
#include "platform/text_out.h"
#include "truetype/table_index.h"

namespace fontskim::report {
namespace {

using image::AdvanceAddress;

constexpr std::uint16_t kMicrosoftPlatform = 3;
constexpr std::uint16_t kUsEnglish = 0x0409;

struct NameRecord {
  std::uint16_t platformId;
  std::uint16_t languageId;
  std::uint16_t nameId;
  std::uint16_t length;
  std::uint16_t offset;

  bool IsMicrosoftUsEnglish() const {
    return platformId == kMicrosoftPlatform && languageId == kUsEnglish;
  }
};

// The name records, read in one piece. A record that does not lie wholly inside the image ends
// them, as if the record count stopped there.
class NameRecords {
 public:
  NameRecords(const image::FontImage& image, Address first, std::uint16_t recordCount) {
    const std::uint64_t fit = image::BytesAvailable(image, first) / kNameRecordSize;
    const std::uint64_t count = std::min<std::uint64_t>(recordCount, fit);
    if (auto bytes = image::ReadBytes(image, first, count * kNameRecordSize)) bytes_ = *bytes;
  }

  std::size_t size() const { return bytes_.size() / kNameRecordSize; }
  NameRecord operator[](std::size_t i) const {
    auto record = bytes_.subspan(i * kNameRecordSize, kNameRecordSize);
    return {image::BigEndian16(record, 0), image::BigEndian16(record, 4),
            image::BigEndian16(record, 6), image::BigEndian16(record, 8),
            image::BigEndian16(record, 10)};
  }

 private:
  std::span<const unsigned char> bytes_;
};

void WriteLine(platform::Platform& platform, std::string_view label, std::string_view value) {
  platform.WriteReport(label);
  platform.WriteReport(value);
  platform.WriteReport(platform::kLineEnd);
}

}  // namespace

void NameToText(const image::FontImage& image, Address source, std::uint16_t byteLength, bool utf8,
                NameText& text) {
  const std::uint64_t n = std::min<std::uint64_t>(
      {byteLength / 2u, kMaxNameUnits, image::BytesAvailable(image, source) / 2});
  DecodeName(image::ReadBytes(image, source, 2 * n).value_or(std::span<const unsigned char>{}),
             utf8, text);
}

void ReadFontNames(const ReportContext& context, NameText& familyName, NameText& styleName,
                   NameText& fullName) {
  const image::FontImage& image = context.image;
  Address table = kNoAddress;
  std::int32_t length = 0;
  if (!truetype::FindTable(context.font, image, "name", table, length)) {
    FailReport(context, "Can't find the 'name' table.");
  }
  // A table too short for its header has no records.
  auto header = image::ReadBytes(image, table, kFirstNameRecordOffset);
  const std::uint16_t recordCount = header ? image::BigEndian16(*header, kNameCountOffset) : 0;
  const std::uint16_t storageOffset = header ? image::BigEndian16(*header, kNameStorageOffset) : 0;

  const NameRecords records(image, AdvanceAddress(table, kFirstNameRecordOffset), recordCount);

  std::size_t i = 0;
  while (i < records.size() && !records[i].IsMicrosoftUsEnglish()) ++i;
  if (i == records.size()) {
    FailReport(context, "Can't find the U.S. English names for the Microsoft platform.");
  }

  // The run of Microsoft U.S. English records from the found one. The last record of a name ID
  // wins, so only that one is converted.
  std::optional<NameRecord> family, style, full;
  for (; i < records.size(); ++i) {
    const NameRecord record = records[i];
    if (!record.IsMicrosoftUsEnglish()) break;
    switch (record.nameId) {
      case kFamilyNameId:
        family = record;
        break;
      case kStyleNameId:
        style = record;
        break;
      case kFullNameId:
        full = record;
        break;
      default:
        break;
    }
  }
  const bool utf8 = context.platform.LocaleIsUtf8();
  auto convert = [&](const std::optional<NameRecord>& from, NameText& text) {
    if (!from) return;
    const Address string = AdvanceAddress(table, std::int64_t{storageOffset} + from->offset);
    NameToText(image, string, from->length, utf8, text);
  };
  convert(family, familyName);
  convert(style, styleName);
  convert(full, fullName);
}

void WriteHeading(platform::Platform& platform, std::string_view fontFileName,
                  const Report& report) {
  WriteLine(platform, "File name:        ", fontFileName);
  WriteLine(platform, "Font family name: ", report.familyName.view());
  WriteLine(platform, "Style name:       ", report.styleName.view());
  WriteLine(platform, "Full font name:   ", report.fullName.view());
  WriteLine(platform, "", "");
  WriteLine(platform,
            "The hex number in brackets at the beginning of the line is the offset of the", "");
  WriteLine(platform, "field from the beginning of the font file.", "");
  WriteLine(platform, "", "");
}

}  // namespace fontskim::report
