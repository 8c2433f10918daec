// The one JSON escaper, for the writers of JSON beside a face's object: a line built through it
// escapes its strings as every JSON string the program writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::report {

class JsonLine;

// Punctuation, numbers and literals: text that needs no escape.
JsonLine& JsonRaw(JsonLine& out, std::string_view text);
JsonLine& JsonNumber(JsonLine& out, std::uint64_t value);
// A string of bytes: each well-formed UTF-8 sequence is its character, each other byte U+FFFD.
JsonLine& JsonString(JsonLine& out, std::string_view bytes);
// A string of UTF-16 units; a surrogate without its partner is U+FFFD.
JsonLine& JsonString(JsonLine& out, std::u16string_view units);

// Writes one line of JSON on ReportOut: what write puts on it, then LF.
void WriteJsonLine(platform::Platform& platform, const std::function<void(JsonLine&)>& write);

}  // namespace fontskim::report
