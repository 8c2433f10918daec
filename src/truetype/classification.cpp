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
  std::uint16_t offset;  // from the start of the string storage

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

  // The records that lie inside the file.
  std::size_t size() const { return static_cast<std::size_t>(count_); }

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

// The whole string, every unit that lies inside what holds it, read a frame's worth at a time.
void ReadWholeName(FileBytes& bytes, std::uint64_t source, std::uint16_t byteLength,
                   NameString& name) {
  const std::uint64_t n = std::min<std::uint64_t>(byteLength / 2u, bytes.Available(source) / 2);
  name.found = true;
  name.units.resize(n);
  constexpr std::uint64_t kUnitsARead = image::Frame::kSize / 2;
  for (std::uint64_t k = 0; k < n; k += kUnitsARead) {
    const std::uint64_t count = std::min(n - k, kUnitsARead);
    const auto piece = bytes.Read(source + 2 * k, 2 * count);
    if (!piece) {  // the host failed it: the file's error tells
      name.units.resize(k);
      return;
    }
    for (std::size_t u = 0; u < count; ++u) {
      name.units[k + u] = static_cast<char16_t>(image::BigEndian16(*piece, 2 * u));
    }
  }
}

void Decode(std::span<const unsigned char> bytes, std::uint16_t& value) {
  value = image::BigEndian16(bytes, 0);
}
void Decode(std::span<const unsigned char> bytes, std::uint32_t& value) {
  value = image::BigEndian32(bytes, 0);
}
template <std::size_t N, class Byte>
void Decode(std::span<const unsigned char> bytes, std::array<Byte, N>& digits) {
  std::copy_n(bytes.begin(), N, digits.begin());
}

// 'fvar' layout.
constexpr std::uint64_t kFvarHeaderSize = 16;
constexpr std::size_t kAxesArrayOffset = 4;
constexpr std::size_t kAxisCountOffset = 8;
constexpr std::size_t kAxisSizeOffset = 10;
constexpr std::size_t kInstanceCountOffset = 12;
constexpr std::size_t kInstanceSizeOffset = 14;
constexpr std::uint16_t kFvarMajorVersion = 1;
constexpr std::uint16_t kAxisRecordSize = 20;
constexpr std::uint16_t kNoPostScriptName = 0xFFFF;

// The run's records by name ID, the last of an ID winning, for the IDs 'fvar' names.
class RunNames {
 public:
  // Room for at most records, taken once.
  void Reserve(std::size_t records) { records_.reserve(records); }
  void Add(const NameRecord& record) {
    records_.push_back({record, static_cast<std::uint32_t>(records_.size()), kNoName});
  }
  // Once every record is added: by name ID, and of one ID in the run's order.
  void Sort() {
    std::sort(records_.begin(), records_.end(), [](const Entry& a, const Entry& b) {
      return a.record.nameId != b.record.nameId ? a.record.nameId < b.record.nameId
                                                : a.position < b.position;
    });
  }
  // Where nameId's winning record is among the sorted records; none when the run has none.
  std::optional<std::size_t> Find(std::uint16_t nameId) const {
    const auto after = std::upper_bound(
        records_.begin(), records_.end(), nameId,
        [](std::uint16_t id, const Entry& entry) { return id < entry.record.nameId; });
    if (after == records_.begin() || std::prev(after)->record.nameId != nameId) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(std::prev(after) - records_.begin());
  }
  const NameRecord& operator[](std::size_t at) const { return records_[at].record; }
  // The index of the record's string among the variations' names, once it is read.
  std::size_t& NameIndex(std::size_t at) { return records_[at].name; }
  std::size_t size() const { return records_.size(); }

 private:
  struct Entry {
    NameRecord record;
    std::uint32_t position;      // in the run
    std::size_t name = kNoName;  // NameIndex
  };
  std::vector<Entry> records_;
};

// An instance's count coordinates at `at`, as many at a time as one read holds: a record of
// thousands of axes is longer than a file's frame.
bool ReadCoordinates(FileBytes& bytes, std::uint64_t at, std::size_t count,
                     std::vector<std::int32_t>& into) {
  constexpr std::size_t kValuesARead = image::Frame::kSize / 4;
  into.resize(count);
  for (std::size_t first = 0; first < count; first += kValuesARead) {
    const std::size_t n = std::min(count - first, kValuesARead);
    const auto piece = bytes.Read(at + 4 * std::uint64_t{first}, 4 * std::uint64_t{n});
    if (!piece) return false;
    for (std::size_t k = 0; k < n; ++k) {
      into[first + k] = static_cast<std::int32_t>(image::BigEndian32(*piece, 4 * k));
    }
  }
  return true;
}

// One reading, step by step: each step either is read or ends the reading with its failure.
class Reader {
 public:
  // keepRun: the run's records are kept for the names 'fvar' gives.
  Reader(Scope scope, bool keepRun, Classification& into)
      : scope_(scope), keepRun_(keepRun), into_(into) {}

  // Answers false, the reading stopped at step.
  bool Stop(Step step, ReadFailure failure) {
    into_.stoppedAt = step;
    into_.failure = failure;
    return false;
  }

  // A table the report needs: missing, or a web font's that could not be decoded, stops it.
  bool FoundOrStop(Step step, const std::optional<TablePlace>& table, ReadFailure missing,
                   ReadFailure damaged) {
    return table ? WholeOrStop(step, *table, damaged) : Stop(step, missing);
  }
  bool WholeOrStop(Step step, const TablePlace& table, ReadFailure damaged) {
    return !table.damaged || Stop(step, damaged);
  }

  // A field's value and its offsets; a field that reaches past the end of what holds its table
  // stops the reading at its step.
  template <class T>
  bool FieldOrStop(Step step, const TablePlace& table, const Field& field, ReadFailure pastEnd,
                   Located<T>& into) {
    const std::uint64_t at = table.start + field.offset;
    const auto bytes = table.bytes->Read(at, field.size);
    if (!bytes) return Stop(step, pastEnd);
    Decode(*bytes, into.value);
    into.offset = at;
    into.tableOffset = field.offset;
    return true;
  }

  // The family, style and full names from the first run of Microsoft U.S. English records; in
  // the second form also every other name of the run, whole.
  bool NamesOrStop(const std::optional<TablePlace>& name) {
    if (!FoundOrStop(Step::kNames, name, ReadFailure::kNoNameTable, ReadFailure::kNameDamaged)) {
      return false;
    }
    FileBytes& bytes = *name->bytes;
    const std::uint64_t table = name->start;
    // A table too short for its header has no records.
    std::uint16_t recordCount = 0;
    std::uint16_t storageOffset = 0;
    if (const auto header = bytes.Read(table, kFirstNameRecordOffset)) {
      recordCount = image::BigEndian16(*header, kNameCountOffset);
      storageOffset = image::BigEndian16(*header, kNameStorageOffset);
    }
    NameRecords records(bytes, table + kFirstNameRecordOffset, recordCount);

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
    std::array<std::optional<NameRecord>, kNameIdCount> byId;
    const bool everyName = scope_ == Scope::kEveryFont;
    if (keepRun_) runNames_.Reserve(records.size() - i);
    while (record && record->IsMicrosoftUsEnglish()) {
      if (record->nameId < kNameIdCount) byId[record->nameId] = record;
      if (keepRun_) runNames_.Add(*record);
      record = records[++i];
    }
    runNames_.Sort();
    nameBytes_ = &bytes;
    stringsAt_ = std::uint64_t{storageOffset};
    nameTable_ = table;
    auto read = [&](const std::optional<NameRecord>& from, NameUnits& units) {
      if (from) ReadNameUnits(bytes, table + storageOffset + from->offset, from->length, units);
    };
    read(byId[kFamilyNameId], into_.familyName);
    read(byId[kStyleNameId], into_.styleName);
    read(byId[kFullNameId], into_.fullName);
    if (everyName) {
      for (std::size_t id = 0; id < kNameIdCount; ++id) {
        if (byId[id]) ReadString(*byId[id], into_.names[id]);
      }
    }
    return true;
  }

  // The variation axes and named instances, read whole: a header or record past the end of what
  // holds the table, or a layout no reader can follow, stops the reading.
  bool VariationsOrStop(const TablePlace& fvar) {
    FileBytes& bytes = *fvar.bytes;
    const auto header = bytes.Read(fvar.start, kFvarHeaderSize);
    if (!header) return Stop(Step::kFvar, ReadFailure::kFvarPastEnd);
    const std::uint16_t majorVersion = image::BigEndian16(*header, 0);
    const std::uint16_t axesArrayOffset = image::BigEndian16(*header, kAxesArrayOffset);
    const std::uint16_t axisCount = image::BigEndian16(*header, kAxisCountOffset);
    const std::uint16_t axisSize = image::BigEndian16(*header, kAxisSizeOffset);
    const std::uint16_t instanceCount = image::BigEndian16(*header, kInstanceCountOffset);
    const std::uint16_t instanceSize = image::BigEndian16(*header, kInstanceSizeOffset);
    const std::uint64_t coordinatesEnd = 4 + std::uint64_t{4} * axisCount;
    if (majorVersion != kFvarMajorVersion || axisSize != kAxisRecordSize ||
        instanceSize < coordinatesEnd) {
      return Stop(Step::kFvar, ReadFailure::kFvarDamaged);
    }
    // Both arrays are checked against what holds them before anything is made for them.
    const std::uint64_t axesAt = fvar.start + axesArrayOffset;
    const std::uint64_t axesBytes = std::uint64_t{axisSize} * axisCount;
    const std::uint64_t instancesBytes = std::uint64_t{instanceSize} * instanceCount;
    if (!image::Fits(axesAt, axesBytes + instancesBytes, bytes.size())) {
      return Stop(Step::kFvar, ReadFailure::kFvarPastEnd);
    }
    Variations& v = into_.variations;
    v.axes.resize(axisCount);
    for (std::size_t a = 0; a < axisCount; ++a) {
      const std::uint64_t at = axesAt + std::uint64_t{axisSize} * a;
      const auto record = bytes.Read(at, axisSize);
      if (!record) return Stop(Step::kFvar, ReadFailure::kFvarPastEnd);
      Axis& axis = v.axes[a];
      Decode(record->first(4), axis.tag);
      axis.min = static_cast<std::int32_t>(image::BigEndian32(*record, 4));
      axis.defaultValue = static_cast<std::int32_t>(image::BigEndian32(*record, 8));
      axis.max = static_cast<std::int32_t>(image::BigEndian32(*record, 12));
      axis.nameId = image::BigEndian16(*record, 18);
      axis.offset = at;
      axis.tableOffset = at - fvar.start;
    }
    const bool hasPostScriptName = instanceSize >= coordinatesEnd + 2;
    const std::uint64_t instancesAt = axesAt + axesBytes;
    v.instances.resize(instanceCount);
    for (std::size_t n = 0; n < instanceCount; ++n) {
      const std::uint64_t at = instancesAt + std::uint64_t{instanceSize} * n;
      Instance& instance = v.instances[n];
      const std::optional<std::uint16_t> subfamilyNameId = bytes.U16(at);
      if (!subfamilyNameId || !ReadCoordinates(bytes, at + 4, axisCount, instance.coordinates)) {
        return Stop(Step::kFvar, ReadFailure::kFvarPastEnd);
      }
      instance.subfamilyNameId = *subfamilyNameId;
      if (hasPostScriptName) {
        const std::optional<std::uint16_t> id = bytes.U16(at + coordinatesEnd);
        if (!id) return Stop(Step::kFvar, ReadFailure::kFvarPastEnd);
        if (*id != kNoPostScriptName) instance.postScriptNameId = *id;
      }
      instance.offset = at;
      instance.tableOffset = at - fvar.start;
    }
    // The names last: reading a string moves the view of the records. Each record's string is
    // read once, so the run's size bounds the names.
    v.names.reserve(
        std::min<std::size_t>(runNames_.size(), v.axes.size() + 2 * v.instances.size()));
    for (Axis& axis : v.axes) axis.name = NameOf(axis.nameId);
    for (Instance& instance : v.instances) {
      instance.name = NameOf(instance.subfamilyNameId);
      if (instance.postScriptNameId) instance.postScriptName = NameOf(*instance.postScriptNameId);
    }
    return true;
  }

 private:
  void ReadString(const NameRecord& record, NameString& into) {
    const std::uint64_t inTable = stringsAt_ + record.offset;
    ReadWholeName(*nameBytes_, nameTable_ + inTable, record.length, into);
    into.offset = nameTable_ + inTable;
    into.tableOffset = inTable;
  }

  // The index of nameId's string among the variations' names, read the first time it is asked
  // for; kNoName when the run has no record of it.
  std::size_t NameOf(std::uint16_t nameId) {
    const std::optional<std::size_t> at = runNames_.Find(nameId);
    if (!at) return kNoName;
    std::size_t& index = runNames_.NameIndex(*at);
    if (index == kNoName) {
      auto& names = into_.variations.names;
      names.emplace_back();
      ReadString(runNames_[*at], names.back());
      index = names.size() - 1;
    }
    return index;
  }

  Scope scope_;
  bool keepRun_;
  Classification& into_;
  RunNames runNames_;
  FileBytes* nameBytes_ = nullptr;
  std::uint64_t nameTable_ = 0;
  std::uint64_t stringsAt_ = 0;  // from the table's start
};

}  // namespace

void ReadClassification(const FaceTables& tables, Scope scope, Classification& c) {
  c.familyName.found = c.styleName.found = c.fullName.found = false;
  c.familyName.count = c.styleName.count = c.fullName.count = 0;
  for (NameString& name : c.names) name = NameString{};
  c.variations = Variations{};
  c.hasMaxp = tables.maxp.has_value();
  c.hasFvar = tables.fvar.has_value();
  c.offsetsFromTables = tables.offsetsFromTables;
  c.scope = scope;
  c.stoppedAt = Step::kNames;
  c.failure = ReadFailure::kNone;
  Reader read(scope, scope == Scope::kEveryFont && tables.fvar.has_value(), c);
  const bool classic =
      read.NamesOrStop(tables.name) &&
      read.FoundOrStop(Step::kHeadTable, tables.head, ReadFailure::kNoHeadTable,
                       ReadFailure::kHeadDamaged) &&
      read.FieldOrStop(Step::kMacStyle, *tables.head, kMacStyle, ReadFailure::kHeadPastEnd,
                       c.macStyle) &&
      read.FoundOrStop(Step::kOs2Table, tables.os2, ReadFailure::kNoOs2Table,
                       ReadFailure::kOs2Damaged) &&
      read.FieldOrStop(Step::kUsWeightClass, *tables.os2, kUsWeightClass, ReadFailure::kOs2PastEnd,
                       c.usWeightClass) &&
      read.FieldOrStop(Step::kUsWidthClass, *tables.os2, kUsWidthClass, ReadFailure::kOs2PastEnd,
                       c.usWidthClass) &&
      read.FieldOrStop(Step::kSFamilyClass, *tables.os2, kSFamilyClass, ReadFailure::kOs2PastEnd,
                       c.sFamilyClass) &&
      read.FieldOrStop(Step::kPanose, *tables.os2, kPanose, ReadFailure::kOs2PastEnd, c.panose) &&
      read.FieldOrStop(Step::kFsSelection, *tables.os2, kFsSelection, ReadFailure::kOs2PastEnd,
                       c.fsSelection) &&
      read.FoundOrStop(Step::kPostTable, tables.post, ReadFailure::kNoPostTable,
                       ReadFailure::kPostDamaged) &&
      read.FieldOrStop(Step::kItalicAngle, *tables.post, kItalicAngle, ReadFailure::kPostPastEnd,
                       c.italicAngle) &&
      read.FieldOrStop(Step::kIsFixedPitch, *tables.post, kIsFixedPitch, ReadFailure::kPostPastEnd,
                       c.isFixedPitch);
  if (!classic) return;
  if (scope == Scope::kClassic) {
    c.stoppedAt = Step::kComplete;
    return;
  }
  const bool whole =
      read.FieldOrStop(Step::kFsType, *tables.os2, kFsType, ReadFailure::kOs2PastEnd, c.fsType) &&
      read.FieldOrStop(Step::kAchVendID, *tables.os2, kAchVendID, ReadFailure::kOs2PastEnd,
                       c.achVendID) &&
      // A face that does not list 'maxp' or 'fvar' has no step for it.
      (!tables.maxp ||
       (read.WholeOrStop(Step::kNumGlyphs, *tables.maxp, ReadFailure::kMaxpDamaged) &&
        read.FieldOrStop(Step::kNumGlyphs, *tables.maxp, kNumGlyphs, ReadFailure::kMaxpPastEnd,
                         c.numGlyphs))) &&
      (!tables.fvar || (read.WholeOrStop(Step::kFvar, *tables.fvar, ReadFailure::kFvarDamaged) &&
                        read.VariationsOrStop(*tables.fvar)));
  if (whole) c.stoppedAt = Step::kComplete;
}

}  // namespace fontskim::truetype
