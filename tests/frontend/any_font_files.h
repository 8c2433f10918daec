// Whole runs over several FILEs on the in-memory platform, and font collections ('ttcf') built
// byte by byte: the header, numFonts offsets, then the faces, each face's table offsets counted
// from the start of the file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"
#include "frontend/in_process.h"
#include "platform/fake/fake_platform.h"
#include "support/fake_files.h"
#include "support/font_bytes.h"

namespace fontskim::testing {

// Each line closed by LF, as the options that read every font end their lines on both channels.
inline std::string Lf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out.append(line).append("\n");
  return out;
}
inline std::string Lf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out.append(line).append("\n");
  return out;
}
// The text with every CR LF made LF: a classic run's lines as the options end them.
inline std::string ToLf(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

// What one run left on the in-memory platform.
struct Outcome {
  int exitCode;
  std::string console;
  std::string report;
  std::string bothChannels;
  std::uint64_t bytesDelivered;
  std::uint64_t peakBufferBytes;  // the most working memory held at once
};

using Files = std::vector<std::pair<std::string, platform::FakeFile>>;

inline Outcome RunFiles(std::vector<std::string> args, const Files& files,
                        platform::FakeOptions options = {}) {
  options.arguments = std::move(args);
  platform::FakePlatform platform(std::move(options));
  for (const auto& [name, file] : files) platform.AddFile(name, file);
  const frontend::RunResult result = frontend::RunInProcess(platform);
  return {result.exitCode,
          result.console,
          result.report,
          platform.bothChannels(),
          platform.bytesDelivered(),
          platform.peakBufferBytes()};
}

// A face as FontBuilder::Build lays it out (tables offset from its own start), its table offsets
// moved by base: the face as it lies base bytes into a file.
inline std::string PlacedFace(std::string face, std::size_t base) {
  const unsigned numTables = GetU16(face, 4);
  for (std::size_t r = 0; r < numTables; ++r) {
    const std::size_t field = 12 + 16 * r + 8;
    PutU32(face, field, GetU32(face, field) + static_cast<std::uint32_t>(base));
  }
  return face;
}

// One part of a collection after its header: a built font (its tables moved to where it lies),
// or raw bytes laid as they are.
struct CollectionPart {
  std::string bytes;
  bool isFont = true;
};

struct CollectionFile {
  std::string bytes;
  std::vector<std::size_t> bases;  // where each part starts
};

// numFonts is the number of parts, with an offset to each.
inline CollectionFile Collection(const std::vector<CollectionPart>& parts) {
  CollectionFile file;
  Bytes header;
  header.Tag("ttcf").U32(0x00010000).U32(static_cast<std::uint32_t>(parts.size()));
  std::size_t at = 12 + 4 * parts.size();
  for (const CollectionPart& part : parts) {
    file.bases.push_back(at);
    header.U32(static_cast<std::uint32_t>(at));
    at += part.bytes.size();
  }
  file.bytes = header.str();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    file.bytes += parts[i].isFont ? PlacedFace(parts[i].bytes, file.bases[i]) : parts[i].bytes;
  }
  return file;
}

}  // namespace fontskim::testing
