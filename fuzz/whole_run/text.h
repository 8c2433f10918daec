// The invariants on text that reaches a channel, and the models of how the program shows text
// from outside: UTF-8 read by Unicode's table of well-formed sequences, the characters that are
// never shown as they are, and the shown file name (docs/BEHAVIOUR.md, Shown file name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontskim::fuzz {

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does.
std::size_t SequenceLength(std::string_view text, std::size_t at);
// The character of the well-formed sequence of that length at text[at].
std::uint32_t Decode(std::string_view text, std::size_t at, std::size_t length);
void AppendUtf8(std::string& text, std::uint32_t c);

// The bytes 0x20 to 0x7E: nearly every byte of both channels, each safe as it is.
inline bool Printable(unsigned c) {
  return c >= 0x20 && c < 0x7F;
}
// A control, or a character that reorders or breaks a line around it (docs/BEHAVIOUR.md,
// Reordering characters): shown as "?", escaped in JSON.
bool Unsafe(std::uint32_t c);

// The text's lines, each ended by lineEnd; a last line without it is not one.
std::vector<std::string_view> Lines(std::string_view text, std::string_view lineEnd);
bool EndsWithLineEnd(std::string_view text, std::string_view lineEnd);

// Nothing that could drive a terminal: no C0 control but lineEnd's, no DEL, no C1 control; in a
// UTF-8 locale only well-formed UTF-8, and nothing that reorders the line.
void CheckTerminalSafe(std::string_view text, std::string_view lineEnd, bool utf8);

// The shown file name: read from the left, each well-formed sequence (UTF-8 locale) or byte (any
// other) one character, each byte that starts none a "?", controls and what reorders the line
// "?"; the classic run's a-z upper-cased and at most 255 characters, the plain one neither.
std::string ShownName(std::string_view name, bool utf8, bool classic);
// A FILE's name as JSON holds it: each well-formed UTF-8 sequence its character, every other
// byte U+FFFD.
std::string JsonFileName(std::string_view name);

// Consumes prefix from the front of text, when text starts with it.
inline bool Take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace fontskim::fuzz
