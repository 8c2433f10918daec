// What a font's name says of its weight and width: the name cut into words, and the key its words
// decide. A key found late in a name wins over one found early ("Thin Lizzy Bold" is bold), so a
// family name that happens to hold a weight's word does not decide a style.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fontskim::report {

// A word, or two neighbouring words written together, that names a weight or a width, and the
// values a face so named may carry.
struct NameKey {
  std::string_view key;  // ASCII lower-case
  std::span<const std::uint16_t> values;
  // "regular" and "normal" say little: they decide only when no other key is found.
  bool onlyAlone = false;
};

// The keys of usWeightClass and of usWidthClass.
std::span<const NameKey> WeightKeys();
std::span<const NameKey> WidthKeys();

// The key that decides the name's words, or none. Words are cut at every U+0020, "-" and "_" and
// before an upper-case ASCII letter that follows a lower-case one, and compared in ASCII
// lower-case; empty words are dropped. Of the keys found (a word, or two neighbouring words
// joined), the one whose last word comes furthest decides, and of those the longer; a key that
// decides only alone decides when nothing else is found.
const NameKey* DecidingKey(std::u16string_view name, std::span<const NameKey> keys);

// True when the name has at least one word and every word is "italic" or "oblique".
bool OnlySlantWords(std::u16string_view name);

// What a subfamily name says of the weight: the key that decides it, or a name of only "Italic" or
// "Oblique" as the regular weight. None when the words decide nothing.
struct WeightFromName {
  std::string_view key;  // empty for a name of only slant words
  std::span<const std::uint16_t> weights;
};
std::optional<WeightFromName> WeightNamed(std::u16string_view name);

}  // namespace fontskim::report
