#include "platform/text_out.h"

#include <algorithm>
#include <cstring>

namespace fontskim::platform {

void ConsoleLine(Platform& platform, std::initializer_list<std::string_view> parts) {
  // Room for a shown file name of 1,020 bytes and a message after it, kept off the stack.
  static std::array<char, 2048> line;
  std::size_t length = 0;
  auto append = [&](std::string_view text) {
    std::size_t n = std::min(text.size(), line.size() - length);
    if (n != 0) std::memcpy(line.data() + length, text.data(), n);
    length += n;
  };
  for (std::string_view part : parts) append(part);
  append(kLineEnd);
  platform.WriteConsole({line.data(), length});
}

}  // namespace fontskim::platform
