#include "platform/text_out.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/safe_text.h"

namespace fontskim::platform {

void ConsoleLine(Platform& platform, std::span<const std::string_view> parts) {
  // The longest file name shown, a message after it and the line end; kept off the stack.
  static std::array<char, std::size_t{20} * 1024> line;
  static_assert(line.size() >= text::PlainText::kMaxBytes + 1024);
  std::size_t length = 0;
  auto append = [&](std::string_view text) {
    std::size_t n = std::min(text.size(), line.size() - length);
    if (n != 0) std::memcpy(line.data() + length, text.data(), n);
    length += n;
  };
  for (std::string_view part : parts) append(part);
  append(platform.LineEnd());
  platform.WriteConsole({line.data(), length});
}

}  // namespace fontskim::platform
