#include "truetype/classification.h"

#include <algorithm>

#include "image/file_bytes.h"

namespace fontskim::truetype {
namespace {

using image::FileBytes;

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

// The name records at first, read as many at a time as one read holds. A record that does not lie
// wholly inside the file ends them, as if the record count stopped there.
class NameRecords {
 public:
  NameRecords(FileBytes& bytes, std::uint64_t first, std::uint16_t count)
      : bytes_(bytes),
        first_(first),
        count_(std::min<std::uint64_t>(count, bytes.Available(first) / kNameRecordSize)) {}

  std::optional<NameRecord> operator[](std::size_t i) {
    if (i >= count_) return std::nullopt;
    if (i < held_ || i - held_ >= heldCount_) {
      constexpr std::size_t kRecordsARead = image::Frame::kSize / kNameRecordSize;
      const std::uint64_t records = std::min<std::uint64_t>(count_ - i, kRecordsARead);
      const auto piece =
          bytes_.Read(first_ + std::uint64_t{kNameRecordSize} * i, kNameRecordSize * records);
      if (!piece) return std::nullopt;
      piece_ = *piece;
      held_ = i;
      heldCount_ = records;
    }
    const auto record = piece_.subspan((i - held_) * kNameRecordSize, kNameRecordSize);
    return NameRecord{image::BigEndian16(record, 0), image::BigEndian16(record, 4),
                      image::BigEndian16(record, 6), image::BigEndian16(record, 8),
                      image::BigEndian16(record, 10)};
  }

 private:
  FileBytes& bytes_;
  std::uint64_t first_;
  std::uint64_t count_;
  std::span<const unsigned char> piece_;  // the records from held_ on, valid until a next read
  std::size_t held_ = 0;
  std::size_t heldCount_ = 0;
};

// The string's first min(byteLength / 2, 255) units, cut to the whole units inside the file.
void ReadNameUnits(FileBytes& bytes, std::uint64_t source, std::uint16_t byteLength,
                   NameUnits& name) {
  const std::uint64_t n =
      std::min<std::uint64_t>({byteLength / 2u, kMaxNameUnits, bytes.Available(source) / 2});
  name.found = true;
  name.count = 0;
  const auto units = bytes.Read(source, 2 * n);
  if (!units) return;
  name.count = n;
  for (std::size_t k = 0; k < n; ++k) {
    name.units[k] = static_cast<char16_t>(image::BigEndian16(*units, 2 * k));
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
  Reader(FileBytes& bytes, Classification& into) : bytes_(bytes), into_(into) {}

  // Answers false, the reading stopped at step.
  bool Stop(Step step, ReadFailure failure) {
    into_.stoppedAt = step;
    into_.failure = failure;
    return false;
  }

  bool FoundOrStop(Step step, const std::optional<TablePlace>& table, ReadFailure missing) {
    return table.has_value() || Stop(step, missing);
  }

  // A field's value and its offset in the file; a field that reaches past the file's last byte
  // stops the reading at its step.
  template <class T>
  bool FieldOrStop(Step step, std::uint64_t table, const Field& field, ReadFailure pastEnd,
                   Located<T>& into) {
    const std::uint64_t at = table + field.offset;
    const auto bytes = bytes_.Read(at, field.size);
    if (!bytes) return Stop(step, pastEnd);
    Decode(*bytes, into.value);
    into.offset = at;
    return true;
  }

  // The family, style and full names from the first run of Microsoft U.S. English records.
  bool NamesOrStop(const std::optional<TablePlace>& name) {
    if (!FoundOrStop(Step::kNames, name, ReadFailure::kNoNameTable)) return false;
    const std::uint64_t table = name->start;
    // A table too short for its header has no records.
    std::uint16_t recordCount = 0;
    std::uint16_t storageOffset = 0;
    if (const auto header = bytes_.Read(table, kFirstNameRecordOffset)) {
      recordCount = image::BigEndian16(*header, kNameCountOffset);
      storageOffset = image::BigEndian16(*header, kNameStorageOffset);
    }
    NameRecords records(bytes_, table + kFirstNameRecordOffset, recordCount);

    std::size_t i = 0;
    std::optional<NameRecord> record;
    for (; i < recordCount; ++i) {
      record = records[i];
      if (!record || record->IsMicrosoftUsEnglish()) break;
    }
    if (!record || !record->IsMicrosoftUsEnglish()) {
      return Stop(Step::kNames, ReadFailure::kNoUsEnglishNames);
    }

    // The run of Microsoft U.S. English records from the found one. The last record of a name
    // ID wins.
    std::optional<NameRecord> family, style, full;
    while (record && record->IsMicrosoftUsEnglish()) {
      if (record->nameId == kFamilyNameId) family = record;
      if (record->nameId == kStyleNameId) style = record;
      if (record->nameId == kFullNameId) full = record;
      record = records[++i];
    }
    auto read = [&](const std::optional<NameRecord>& from, NameUnits& units) {
      if (from) ReadNameUnits(bytes_, table + storageOffset + from->offset, from->length, units);
    };
    read(family, into_.familyName);
    read(style, into_.styleName);
    read(full, into_.fullName);
    return true;
  }

 private:
  FileBytes& bytes_;
  Classification& into_;
};

}  // namespace

void ReadClassification(FileBytes& bytes, const FaceTables& tables, Classification& c) {
  c.familyName.found = c.styleName.found = c.fullName.found = false;
  c.familyName.count = c.styleName.count = c.fullName.count = 0;
  c.stoppedAt = Step::kNames;
  c.failure = ReadFailure::kNone;
  Reader read(bytes, c);
  const bool whole = read.NamesOrStop(tables.name) &&
                     read.FoundOrStop(Step::kHeadTable, tables.head, ReadFailure::kNoHeadTable) &&
                     read.FieldOrStop(Step::kMacStyle, tables.head->start, kMacStyle,
                                      ReadFailure::kHeadPastEnd, c.macStyle) &&
                     read.FoundOrStop(Step::kOs2Table, tables.os2, ReadFailure::kNoOs2Table) &&
                     read.FieldOrStop(Step::kUsWeightClass, tables.os2->start, kUsWeightClass,
                                      ReadFailure::kOs2PastEnd, c.usWeightClass) &&
                     read.FieldOrStop(Step::kUsWidthClass, tables.os2->start, kUsWidthClass,
                                      ReadFailure::kOs2PastEnd, c.usWidthClass) &&
                     read.FieldOrStop(Step::kSFamilyClass, tables.os2->start, kSFamilyClass,
                                      ReadFailure::kOs2PastEnd, c.sFamilyClass) &&
                     read.FieldOrStop(Step::kPanose, tables.os2->start, kPanose,
                                      ReadFailure::kOs2PastEnd, c.panose) &&
                     read.FieldOrStop(Step::kFsSelection, tables.os2->start, kFsSelection,
                                      ReadFailure::kOs2PastEnd, c.fsSelection) &&
                     read.FoundOrStop(Step::kPostTable, tables.post, ReadFailure::kNoPostTable) &&
                     read.FieldOrStop(Step::kItalicAngle, tables.post->start, kItalicAngle,
                                      ReadFailure::kPostPastEnd, c.italicAngle) &&
                     read.FieldOrStop(Step::kIsFixedPitch, tables.post->start, kIsFixedPitch,
                                      ReadFailure::kPostPastEnd, c.isFixedPitch);
  if (whole) c.stoppedAt = Step::kComplete;
}

}  // namespace fontskim::truetype
