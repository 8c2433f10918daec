// Each face as one line of JSON: the same located values the text report shows, formatted for
// scripts, written through ReportOut.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "truetype/classification.h"

namespace fontskim::report {

struct Finding;

// What the classic run would have answered for the same file: its load status and, where it
// has one, the message it shows (the TrueType check's own text when that check failed).
struct ClassicAnswer {
  LoadStatus code = 0;
  std::string_view message;  // empty: no message
};

// One JSON object. Three kinds: a FILE that could not be opened, read or recognised (fileError
// set: only "file" and "error"); a face whose offset table is not a font's (notAFont: "file",
// "index", "faces" and "error"); a face that was read (classification set).
struct JsonFace {
  std::string_view file;  // the FILE's bytes as typed
  std::optional<LoadStatus> fileError;
  bool notAFont = false;
  std::uint64_t index = 0;  // the face, from 0
  std::uint32_t faces = 0;  // 1 for a font file, the count a collection stores
  std::optional<ClassicAnswer> classic;
  const truetype::Classification* classification = nullptr;
  // The verdict on a face read whole under --check; none otherwise.
  const std::vector<Finding>* findings = nullptr;
  // The message of fileError, of the face that is not a font's, or of the step where the
  // reading stopped; empty when it has none.
  std::string_view errorMessage;
};

// Writes the object and its LF on ReportOut.
void WriteJsonFace(platform::Platform& platform, const JsonFace& face);

}  // namespace fontskim::report
