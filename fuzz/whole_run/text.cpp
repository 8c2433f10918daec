/*
 * Steps through text one character at a time, to check console output and to model shown file
 * names. SequenceLength() must accept a sequence before Decode() reads it, and Unsafe() judges the
 * character that results. Where the locale is not UTF-8, CheckTerminalSafe() and ShownName() take
 * each byte as a character instead.
 */
#include "whole_run/text.h"

#include <array>

#include "whole_run/check.h"

namespace fontskim::fuzz {

std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  auto byte = [&](std::size_t k) -> unsigned {
    // Past the end this gives 0x100, which is outside every range below, so a cut-off sequence
    // fails the same tests as a wrong byte.
    return at + k < text.size() ? bytes[at + k] : 0x100U;
  };
  auto within = [](unsigned value, unsigned low, unsigned high) {
    return value >= low && value <= high;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Only the second byte's range depends on the lead: E0 80 80 fails because 0x80 is below 0xA0.
  unsigned low = 0x80;  // the second byte's range
  unsigned high = 0xBF;
  if (within(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (within(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (within(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (!within(byte(1), low, high)) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!within(byte(k), 0x80, 0xBF)) return 0;
  }
  return length;
}

// Trusts length to be what SequenceLength() gave, 1 to 4, and checks nothing. E2 82 AC with length
// 3 starts as 2, becomes 0x82, then 0x20AC.
std::uint32_t Decode(std::string_view text, std::size_t at, std::size_t length) {
  constexpr std::array<unsigned, 5> kLeadBits = {0, 0x7F, 0x1F, 0x0F, 0x07};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
  std::uint32_t c = bytes[0] & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) c = c << 6 | (bytes[k] & 0x3FU);
  return c;
}

// The shifts bind tighter than the |, so U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& text, std::uint32_t c) {
  auto add = [&](std::uint32_t bits) { text += static_cast<char>(bits & 0xFFU); };
  if (c < 0x80) {
    add(c);
  } else if (c < 0x800) {
    add(0xC0 | c >> 6);
    add(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    add(0xE0 | c >> 12);
    add(0x80 | (c >> 6 & 0x3F));
    add(0x80 | (c & 0x3F));
  } else {
    add(0xF0 | c >> 18);
    add(0x80 | (c >> 12 & 0x3F));
    add(0x80 | (c >> 6 & 0x3F));
    add(0x80 | (c & 0x3F));
  }
}

bool Unsafe(std::uint32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
  const bool reorders = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                        (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
  return control || reorders;
}

// The views point into the caller's text, which must outlive them. lineEnd must not be empty, or
// the loop would never advance.
std::vector<std::string_view> Lines(std::string_view text, std::string_view lineEnd) {
  std::vector<std::string_view> lines;
  for (std::size_t end = text.find(lineEnd); end != std::string_view::npos;
       end = text.find(lineEnd)) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + lineEnd.size());
  }
  return lines;
}

bool EndsWithLineEnd(std::string_view text, std::string_view lineEnd) {
  return text.empty() || text.ends_with(lineEnd);
}

void CheckTerminalSafe(std::string_view text, std::string_view lineEnd, bool utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    if (Printable(bytes[at])) {
      ++at;
      continue;
    }
    // Tested before Unsafe(), which would reject the line end's own control characters.
    if (text.substr(at).starts_with(lineEnd)) {
      at += lineEnd.size();
      continue;
    }
    const std::size_t length = utf8 ? SequenceLength(text, at) : 1;
    REQUIRE(length != 0);
    REQUIRE(!Unsafe(utf8 ? Decode(text, at, length) : bytes[at]));
    at += length;
  }
}

std::string ShownName(std::string_view name, bool utf8, bool classic) {
  // A character takes at least one byte, so name.size() sets no limit. The classic limit counts
  // characters: 255 of two bytes each fill 510 bytes.
  const std::size_t most = classic ? 255 : name.size();
  std::string shown;
  std::size_t at = 0;
  for (std::size_t characters = 0; at < name.size() && characters < most; ++characters) {
    const std::size_t length = utf8 ? SequenceLength(name, at) : 1;
    if (length == 0) {
      shown += '?';
      ++at;
      continue;
    }
    const std::uint32_t c = utf8 ? Decode(name, at, length) : static_cast<unsigned char>(name[at]);
    if (Unsafe(c)) {
      shown += '?';
    } else if (classic && c >= 'a' && c <= 'z') {
      shown += static_cast<char>(c - 'a' + 'A');
    } else {
      shown += name.substr(at, length);
    }
    at += length;
  }
  return shown;
}

// Takes no locale, and keeps control characters as they are; only malformed bytes are replaced,
// one U+FFFD for each.
std::string JsonFileName(std::string_view name) {
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = SequenceLength(name, at);
    text += length == 0 ? std::string_view("\xEF\xBF\xBD") : name.substr(at, length);
    at += length == 0 ? 1 : length;
  }
  return text;
}

}  // namespace fontskim::fuzz
