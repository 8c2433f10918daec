// A byte string of 0 to 255 characters: every text the program builds, stores or compares.
// Longer data is cut at 255 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fontskim {

class ShortString {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ShortString() = default;
  explicit ShortString(std::string_view text) { Append(text); }

  void Append(std::string_view text);
  void Append(char c) { Append(std::string_view(&c, 1)); }
  void Clear() { length_ = 0; }
  // Removes the first count characters (all of them when there are fewer).
  void DropFront(std::size_t count);

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char& operator[](std::size_t i) { return chars_[i]; }
  std::string_view view() const { return {chars_.data(), length_}; }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, kMaxLength> chars_{};
  std::uint8_t length_ = 0;
};

}  // namespace fontskim
