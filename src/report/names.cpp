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

std::uint16_t U16(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// A record that does not lie wholly inside the image ends the records.
std::optional<NameRecord> ReadRecord(const image::FontImage& image, Address record) {
  auto bytes = image::ReadBytes(image, record, kNameRecordSize);
  if (!bytes) return std::nullopt;
  return NameRecord{U16(*bytes, 0), U16(*bytes, 4), U16(*bytes, 6), U16(*bytes, 8),
                    U16(*bytes, 10)};
}

void WriteLine(platform::Platform& platform, std::string_view label, std::string_view value) {
  platform.WriteReport(label);
  platform.WriteReport(value);
  platform.WriteReport(platform::kLineEnd);
}

}  // namespace

void NameToShortString(const image::FontImage& image, Address source, std::uint16_t byteLength,
                       ShortString& text) {
  text.Clear();
  const std::uint64_t n = std::min<std::uint64_t>(
      {byteLength / 2u, ShortString::kMaxLength, image::BytesAvailable(image, source) / 2});
  if (n == 0) return;
  auto chars = image::ReadBytes(image, source, 2 * n);
  for (std::uint64_t k = 0; k < n; ++k) text.Append(static_cast<char>((*chars)[2 * k + 1]));
}

void ReadFontNames(const ReportContext& context, ShortString& familyName, ShortString& styleName,
                   ShortString& fullName) {
  const image::FontImage& image = context.image;
  Address table = kNoAddress;
  std::int32_t length = 0;
  if (!truetype::FindTable(context.font, image, "name", table, length)) {
    FailReport(context.platform, "Can't find the 'name' table.");
  }
  // A table too short for its header has no records.
  auto header = image::ReadBytes(image, table, kFirstNameRecordOffset);
  const std::uint16_t recordCount = header ? U16(*header, kNameCountOffset) : 0;
  const std::uint16_t storageOffset = header ? U16(*header, kNameStorageOffset) : 0;

  auto recordAt = [&](std::uint32_t i) {  // i counts from 1
    return ReadRecord(image, AdvanceAddress(table, kFirstNameRecordOffset +
                                                       kNameRecordSize * (std::int64_t{i} - 1)));
  };

  std::uint32_t i = 0;
  std::optional<NameRecord> record;
  bool found = false;
  while (!found && i < recordCount) {
    ++i;
    record = recordAt(i);
    if (!record) break;
    found = record->IsMicrosoftUsEnglish();
  }
  if (!found) {
    FailReport(context.platform, "Can't find the U.S. English names for the Microsoft platform.");
  }

  // The run of Microsoft U.S. English records from the found one. The last record of a name ID
  // wins, so only that one is converted.
  std::optional<NameRecord> family, style, full;
  while (i <= recordCount && record && record->IsMicrosoftUsEnglish()) {
    switch (record->nameId) {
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
    ++i;
    if (i <= recordCount) record = recordAt(i);
  }
  auto convert = [&](const std::optional<NameRecord>& from, ShortString& text) {
    if (!from) return;
    const Address string = AdvanceAddress(table, std::int64_t{storageOffset} + from->offset);
    NameToShortString(image, string, from->length, text);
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
