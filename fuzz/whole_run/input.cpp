#include "whole_run/input.h"

#include <algorithm>

#include "font_builder/web_font_builder.h"
#include "whole_run/bytes.h"

namespace fontskim::fuzz {
namespace {

constexpr unsigned kModeShift = 14;
constexpr unsigned kArgumentLengthMask = (1U << kModeShift) - 1;
// Every face's JSON object and Console lines repeat its FILE's name, so a long name over a
// collection of thousands of faces made one input cost as much as a hundred others.
constexpr unsigned kEveryFontArgumentLengthMask = (1U << 6) - 1;
// A collection's faces are as many as the offsets its bytes hold, and each costs both runs a
// JSON object and Console lines: the mutator soon fills every byte of a long input with faces.
// The fonts of the modes that read every font are their first 4 KiB, some 1,000 faces at most.
constexpr std::size_t kMostEveryFontBytes = 4096;
// The bits of the length word above the argument's in the modes that read every font.
constexpr unsigned kCheckBit = 1U << 6;
constexpr unsigned kStandardInputBit = 1U << 7;
constexpr unsigned kDirectoryBit = 1U << 8;
constexpr unsigned kWrapKindShift = 9;
constexpr std::size_t kClassicHeader = 3;
constexpr std::size_t kFilesHeader = 15;

// The collection header, then the bytes with their directory's table offsets moved past it.
std::string WrapIntoCollection(std::string_view bytes, unsigned faceCount,
                               const std::array<std::uint16_t, kMostFiles>& faceOffsets,
                               bool hugeCount, Wrap& wrap) {
  wrap.original = std::string(bytes);
  wrap.header = 12 + 4 * faceCount;
  wrap.faces.assign(faceOffsets.begin(), faceOffsets.begin() + faceCount);
  std::string wrapped(wrap.header, '\0');
  wrapped.replace(0, 8, std::string_view("ttcf\0\1\0\0", 8));
  PutBigEndian32(wrapped, 8, hugeCount ? 0xFFFFFFFFU : faceCount);
  for (unsigned k = 0; k < faceCount; ++k) {
    PutBigEndian32(wrapped, 12 + 4 * std::size_t{k}, wrap.header + faceOffsets[k]);
  }
  const std::size_t movedStart = wrapped.size();
  wrapped += bytes;
  const std::string_view moved = std::string_view(wrapped).substr(movedStart);
  const unsigned numTables = bytes.size() >= 6 ? BigEndian16(bytes, 4) : 0U;
  for (std::size_t r = 0; r < numTables; ++r) {
    const std::size_t field = 12 + 16 * r + 8;
    if (field + 4 > moved.size()) break;
    const std::uint32_t offset = BigEndian32(moved, field);
    if (offset > 0xFFFFFFFFU - wrap.header) wrap.directoryMovedWhole = false;
    PutBigEndian32(wrapped, movedStart + field, offset + wrap.header);
    wrap.directoryEnd = field + 4;
  }
  return wrapped;
}

// The tables the report reads, each as the font's directory decides it (of the records wholly
// inside the bytes the last of a tag, absent when it starts past their end), wrapped into a web
// font. Each table runs to the end of the bytes, so that every read the font's reading checks
// against the file's size is checked against the same end in the decoded table, and the web
// font reads what the font did. None when the bytes are no font.
std::optional<std::pair<std::string, Wrap>> WrapIntoWebFont(
    std::string_view bytes, WrapKind kind, const std::array<std::uint16_t, kMostFiles>& choices) {
  const std::uint32_t flavor = BigEndian32(bytes, 0);
  if (bytes.size() < 4 || (flavor != 0x00010000 && flavor != 0x74727565 && flavor != 0x4F54544F)) {
    return std::nullopt;
  }
  std::vector<std::pair<std::string, std::optional<std::size_t>>> read;
  const unsigned numTables = BigEndian16(bytes, 4);
  for (std::size_t r = 0; r < numTables && 12 + 16 * r + 16 <= bytes.size(); ++r) {
    const std::string tag(bytes.substr(12 + 16 * r, 4));
    if (tag != "name" && tag != "head" && tag != "OS/2" && tag != "post" && tag != "maxp" &&
        tag != "fvar") {
      continue;
    }
    const std::uint32_t at = BigEndian32(bytes, 12 + 16 * r + 8);
    const std::optional<std::size_t> start =
        at < bytes.size() ? std::optional<std::size_t>(at) : std::nullopt;
    auto same =
        std::find_if(read.begin(), read.end(), [&](const auto& t) { return t.first == tag; });
    if (same == read.end()) {
      read.emplace_back(tag, start);
    } else {
      same->second = start;
    }
  }
  Wrap wrap;
  wrap.kind = kind;
  wrap.original = std::string(bytes);
  std::string wrapped;
  if (kind == WrapKind::kWoff2) {
    testing::Woff2Font font;
    font.flavor = flavor;
    for (const auto& [tag, start] : read) {
      if (start) font.tables.push_back({tag, std::string(bytes.substr(*start))});
    }
    wrapped = testing::Woff2(font);
  } else {
    std::vector<testing::WoffTable> tables;
    for (const auto& [tag, start] : read) {
      if (!start) continue;
      tables.push_back({tag, std::string(bytes.substr(*start)),
                        kind == WrapKind::kWoffStored ? testing::WoffStore::kStored
                                                      : testing::WoffStore::kSmaller});
    }
    wrapped = testing::Woff(tables, flavor);
  }
  // A byte of the wrapper damaged: from then on any answer is the program's to give.
  if (const std::size_t damage = choices[0]; damage != 0 && damage <= wrapped.size()) {
    const unsigned mask = choices[1] >> 8U;
    const auto byte = static_cast<unsigned char>(wrapped[damage - 1]);
    wrapped[damage - 1] = static_cast<char>(byte ^ (mask != 0 ? mask : 0xFFU));
    wrap.damaged = true;
  }
  return std::pair{std::move(wrapped), std::move(wrap)};
}

// The FILEs' names, split at NUL bytes, and their bytes, split by the lengths the input gives.
void ParseFiles(Input& in, std::string_view bytes, std::string_view fonts, WrapKind kind) {
  const unsigned files = ByteAt(bytes, 3);
  const unsigned more = ByteAt(bytes, 4);
  const unsigned count = files & 3U;
  const unsigned wrapped = files >> 2 & 3U;
  const unsigned faceCount = files >> 4 & 3U;
  const std::array<std::size_t, 2> lengths = {BigEndian16(bytes, 5), BigEndian16(bytes, 7)};
  const std::array<std::uint16_t, kMostFiles> faceOffsets = {
      static_cast<std::uint16_t>(BigEndian16(bytes, 9)),
      static_cast<std::uint16_t>(BigEndian16(bytes, 11)),
      static_cast<std::uint16_t>(BigEndian16(bytes, 13))};

  std::string_view names = in.argument;
  bool namesLeft = true;
  for (unsigned k = 0; k < count; ++k) {
    FileSpec file;
    if (!namesLeft) {
      file.name = "font" + std::to_string(k + 1) + ".ttf";
    } else if (const std::size_t end = names.find('\0');
               k + 1 == count || end == std::string_view::npos) {
      file.name = std::string(names);
      namesLeft = false;
    } else {
      file.name = std::string(names.substr(0, end));
      names.remove_prefix(end + 1);
    }
    const std::string_view own = k + 1 == count ? fonts : fonts.substr(0, lengths[k]);
    fonts.remove_prefix(own.size());
    file.missing = (more >> k & 1U) != 0;
    if (wrapped == k + 1 && kind != WrapKind::kCollection) {
      file.bytes = std::string(own);
      if (auto web = WrapIntoWebFont(own, kind, faceOffsets)) {
        file.bytes = std::move(web->first);
        file.wrap = std::move(web->second);
      }
    } else if (wrapped == k + 1) {
      Wrap wrap;
      file.bytes = WrapIntoCollection(own, faceCount, faceOffsets, (files & 0x80U) != 0, wrap);
      file.wrap = std::move(wrap);
    } else {
      file.bytes = std::string(own);
    }
    if (k == 0 && in.standardInput) file.name = kStandardInput;
    in.files.push_back(std::move(file));
  }

  std::vector<std::string_view> options;
  if (in.anyFont) options.push_back(kAnyFont);
  if (in.json) options.push_back(kJson);
  if (in.check) options.push_back(kCheck);
  if ((more & 8U) != 0) std::reverse(options.begin(), options.end());
  for (std::string_view option : options) {
    in.arguments.emplace_back(option);
    if ((more & 0x10U) != 0) in.arguments.emplace_back(option);
  }
  if ((files & 0x40U) != 0) in.arguments.emplace_back("--");
  if (in.directory) {
    if (in.standardInput && !in.files.empty()) in.arguments.emplace_back(kStandardInput);
    in.arguments.emplace_back(kDirectory);
    return;
  }
  for (const FileSpec& file : in.files) in.arguments.push_back(file.name);
}

}  // namespace

Input Parse(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const unsigned flags = ByteAt(bytes, 0);
  const unsigned lengthAndMode = BigEndian16(bytes, 1);
  Input in;
  in.utf8 = (flags & 1U) != 0;
  in.pipe = (flags & 2U) != 0;
  in.terminal = (flags & 4U) != 0;
  in.fault = static_cast<Fault>(flags >> 3 & 3U);
  in.point = flags >> 5;
  in.anyFont = (lengthAndMode >> kModeShift & 1U) != 0;
  in.json = (lengthAndMode >> kModeShift & 2U) != 0;
  in.check = in.EveryFont() && (lengthAndMode & kCheckBit) != 0;
  const std::size_t start = std::min(size, in.EveryFont() ? kFilesHeader : kClassicHeader);
  in.argument = bytes.substr(
      start, lengthAndMode & (in.EveryFont() ? kEveryFontArgumentLengthMask : kArgumentLengthMask));
  in.font = bytes.substr(start + in.argument.size());
  if (in.EveryFont()) {
    in.font = in.font.substr(0, kMostEveryFontBytes);
    in.standardInput = (lengthAndMode & kStandardInputBit) != 0;
    in.directory = (lengthAndMode & kDirectoryBit) != 0;
    ParseFiles(in, bytes, in.font, static_cast<WrapKind>(lengthAndMode >> kWrapKindShift & 3U));
  }
  return in;
}

FileSystem FilesOf(const Input& in) {
  FileSystem system;
  for (std::size_t k = 0; k < in.files.size(); ++k) {
    const FileSpec& file = in.files[k];
    if (k == 0 && in.standardInput) continue;
    if (file.missing) continue;
    if (in.directory) {
      system.push_back({std::string(kDirectory) + "/" + EntryName(file.name), file.bytes});
    } else {
      system.push_back({file.name, file.bytes});
    }
  }
  return system;
}

std::string_view StandardInputOf(const Input& in) {
  return in.standardInput && !in.files.empty() ? std::string_view(in.files[0].bytes)
                                               : std::string_view();
}

std::string EntryName(std::string_view name) {
  std::string entry(name);
  std::replace(entry.begin(), entry.end(), '/', '_');
  if (entry.empty() || entry == "." || entry == "..") entry.insert(0, "_");
  return entry;
}

const FileSpec* Opened(const std::vector<FileSpec>& files, std::string_view name) {
  const FileSpec* opened = nullptr;
  for (const FileSpec& file : files) {
    if (!file.missing && file.name == name) opened = &file;
  }
  return opened;
}

}  // namespace fontskim::fuzz
