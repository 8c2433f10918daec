#include "truetype/classification.h"

#include <algorithm>
#include <optional>
#include <span>

#include "image/font_image.h"
#include "image/image_bytes.h"
#include "truetype/font.h"
#include "truetype/table_index.h"

namespace fontskim::truetype {
namespace {

using image::AdvanceAddress;
using image::FontImage;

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
  NameRecords(const FontImage& image, Address first, std::uint16_t recordCount) {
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

// The string's first min(byteLength / 2, 255) units, cut to the whole units inside the image.
void ReadNameUnits(const FontImage& image, Address source, std::uint16_t byteLength,
                   NameUnits& name) {
  const std::uint64_t n = std::min<std::uint64_t>(
      {byteLength / 2u, kMaxNameUnits, image::BytesAvailable(image, source) / 2});
  const auto bytes =
      image::ReadBytes(image, source, 2 * n).value_or(std::span<const unsigned char>{});
  name.count = bytes.size() / 2;
  for (std::size_t k = 0; k < name.count; ++k) {
    name.units[k] = static_cast<char16_t>(image::BigEndian16(bytes, 2 * k));
  }
}

void Decode(std::span<const unsigned char> bytes, std::uint16_t& value) {
  value = image::BigEndian16(bytes, 0);
}
void Decode(std::span<const unsigned char> bytes, std::uint32_t& value) {
  value = image::BigEndian32(bytes, 0);
}
void Decode(std::span<const unsigned char> bytes, std::array<std::uint8_t, 10>& digits) {
  std::copy_n(bytes.begin(), digits.size(), digits.begin());
}

// One reading, step by step: each step either is read or ends the reading with its failure.
class Reader {
 public:
  Reader(const Font& font, const FontImage& image, Classification& into)
      : font_(font), image_(image), into_(into), fileStart_(image::ImageAddress(image, 0)) {}

  // Answers false, the reading stopped at step.
  bool Stop(Step step, ReadFailure failure) {
    into_.stoppedAt = step;
    into_.failure = failure;
    return false;
  }

  bool FindOrStop(Step step, std::string_view tag, ReadFailure missing, Address& table) {
    std::int32_t length = 0;
    return FindTable(font_, image_, tag, table, length) || Stop(step, missing);
  }

  // A field's value and its offset in the file; a field that reaches past the image's last
  // byte stops the reading at its step.
  template <class T>
  bool FieldOrStop(Step step, Address table, const Field& field, ReadFailure pastEnd,
                   Located<T>& into) {
    const Address at = AdvanceAddress(table, field.offset);
    const auto bytes = image::ReadBytes(image_, at, field.size);
    if (!bytes) return Stop(step, pastEnd);
    Decode(*bytes, into.value);
    into.offset =
        static_cast<std::uint32_t>(image::AddressDistance(image::ImageAddress(image_, 0), at));
    return true;
  }

  // The family, style and full names from the first run of Microsoft U.S. English records.
  bool NamesOrStop() {
    Address table = kNoAddress;
    if (!FindOrStop(Step::kNames, "name", ReadFailure::kNoNameTable, table)) return false;
    // A table too short for its header has no records.
    auto header = image::ReadBytes(image_, table, kFirstNameRecordOffset);
    const std::uint16_t recordCount = header ? image::BigEndian16(*header, kNameCountOffset) : 0;
    const std::uint16_t storageOffset =
        header ? image::BigEndian16(*header, kNameStorageOffset) : 0;
    const NameRecords records(image_, AdvanceAddress(table, kFirstNameRecordOffset), recordCount);

    std::size_t i = 0;
    while (i < records.size() && !records[i].IsMicrosoftUsEnglish()) ++i;
    if (i == records.size()) return Stop(Step::kNames, ReadFailure::kNoUsEnglishNames);

    // The run of Microsoft U.S. English records from the found one. The last record of a name
    // ID wins.
    std::optional<NameRecord> family, style, full;
    for (; i < records.size() && records[i].IsMicrosoftUsEnglish(); ++i) {
      const NameRecord record = records[i];
      if (record.nameId == kFamilyNameId) family = record;
      if (record.nameId == kStyleNameId) style = record;
      if (record.nameId == kFullNameId) full = record;
    }
    auto read = [&](const std::optional<NameRecord>& from, NameUnits& name) {
      if (!from) return;
      const Address string = AdvanceAddress(table, std::int64_t{storageOffset} + from->offset);
      ReadNameUnits(image_, string, from->length, name);
    };
    read(family, into_.familyName);
    read(style, into_.styleName);
    read(full, into_.fullName);
    return true;
  }

 private:
  const Font& font_;
  const FontImage& image_;
  Classification& into_;
  Address fileStart_;  // the offsets in the file are measured from it
};

}  // namespace

void ReadClassification(const Font& font, const FontImage& image, Classification& c) {
  c = Classification{};
  Reader read(font, image, c);
  Address head = kNoAddress, os2 = kNoAddress, post = kNoAddress;
  const bool whole =
      read.NamesOrStop() &&
      read.FindOrStop(Step::kHeadTable, "head", ReadFailure::kNoHeadTable, head) &&
      read.FieldOrStop(Step::kMacStyle, head, kMacStyle, ReadFailure::kHeadPastEnd, c.macStyle) &&
      read.FindOrStop(Step::kOs2Table, "OS/2", ReadFailure::kNoOs2Table, os2) &&
      read.FieldOrStop(Step::kUsWeightClass, os2, kUsWeightClass, ReadFailure::kOs2PastEnd,
                       c.usWeightClass) &&
      read.FieldOrStop(Step::kUsWidthClass, os2, kUsWidthClass, ReadFailure::kOs2PastEnd,
                       c.usWidthClass) &&
      read.FieldOrStop(Step::kSFamilyClass, os2, kSFamilyClass, ReadFailure::kOs2PastEnd,
                       c.sFamilyClass) &&
      read.FieldOrStop(Step::kPanose, os2, kPanose, ReadFailure::kOs2PastEnd, c.panose) &&
      read.FieldOrStop(Step::kFsSelection, os2, kFsSelection, ReadFailure::kOs2PastEnd,
                       c.fsSelection) &&
      read.FindOrStop(Step::kPostTable, "post", ReadFailure::kNoPostTable, post) &&
      read.FieldOrStop(Step::kItalicAngle, post, kItalicAngle, ReadFailure::kPostPastEnd,
                       c.italicAngle) &&
      read.FieldOrStop(Step::kIsFixedPitch, post, kIsFixedPitch, ReadFailure::kPostPastEnd,
                       c.isFixedPitch);
  if (whole) c.stoppedAt = Step::kComplete;
}

}  // namespace fontskim::truetype
