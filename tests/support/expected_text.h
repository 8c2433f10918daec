// Texts that tests expect on the two channels, spelled out by hand.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fontskim::testing {

inline std::string Repeat(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out.append(text);
  return out;
}

// Each line closed by CR LF, as both channels end their lines.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) out.append(line).append("\r\n");
  return out;
}
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out.append(line).append("\r\n");
  return out;
}

// The four banner rows: the double frame in UTF-8, or '+', '=' and '|' otherwise.
inline std::string Banner(bool utf8 = true) {
  const std::string downRight = utf8 ? "\xE2\x95\x94" : "+";
  const std::string horizontal = utf8 ? "\xE2\x95\x90" : "=";
  const std::string downLeft = utf8 ? "\xE2\x95\x97" : "+";
  const std::string vertical = utf8 ? "\xE2\x95\x91" : "|";
  const std::string upRight = utf8 ? "\xE2\x95\x9A" : "+";
  const std::string upLeft = utf8 ? "\xE2\x95\x9D" : "+";
  return downRight + Repeat(horizontal, 77) + downLeft + "\r\n" +  //
         vertical + std::string(32, ' ') + "FontSkim 1.02" + std::string(32, ' ') + vertical +
         "\r\n" + vertical + "     " +
         "Shows the fields that decide how Windows classifies a TrueType font" + "     " +
         vertical + "\r\n" + upRight + Repeat(horizontal, 77) + upLeft + "\r\n";
}

// "[", the offset as 8 upper-case hex digits, "] ".
inline std::string OffsetColumn(std::size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "[%08zX] ", offset);
  return text;
}

// The 11 blanks that start a line continuing the field above it.
inline const std::string kIndent(11, ' ');

}  // namespace fontskim::testing
