/*
 * Finds the weight or width that a font's name states. ForEachWord cuts the name into lower-case
 * words, and DecidingKey looks up each word, and each pair of neighbours joined, in a table of
 * keys, keeping the best match so far. WeightNamed tries the weight keys first and falls back on
 * OnlySlantWords. The keys and values returned point into constant tables, so they stay valid for
 * the whole run.
 */
#include "report/verdict_words.h"

#include <array>
#include <cstddef>

namespace fontskim::report {
namespace {

// A key lists every weight its name may go with, and lists may overlap: 250 is also in
// kExtraLight, so a face of that weight may be called either "Thin" or "ExtraLight".
constexpr std::uint16_t kThin[] = {100, 250};
constexpr std::uint16_t kExtraLight[] = {200, 250, 275};
constexpr std::uint16_t kLight[] = {300};
constexpr std::uint16_t kSemiLight[] = {350};
constexpr std::uint16_t kRegular[] = {400};
constexpr std::uint16_t kMedium[] = {500};
constexpr std::uint16_t kSemiBold[] = {600};
constexpr std::uint16_t kBold[] = {700};
constexpr std::uint16_t kExtraBold[] = {800};
constexpr std::uint16_t kBlack[] = {900};
// 1000 is the largest weight the format allows, and where many "ExtraBlack" faces sit.
constexpr std::uint16_t kExtraBlack[] = {950, 1000};

constexpr std::array<NameKey, 18> kWeightKeys = {{
    {"thin", kThin},
    {"hairline", kThin},
    {"extralight", kExtraLight},
    {"ultralight", kExtraLight},
    {"light", kLight},
    {"semilight", kSemiLight},
    {"regular", kRegular, true},
    {"normal", kRegular, true},
    {"medium", kMedium},
    {"semibold", kSemiBold},
    {"demibold", kSemiBold},
    {"bold", kBold},
    {"extrabold", kExtraBold},
    {"ultrabold", kExtraBold},
    {"black", kBlack},
    {"heavy", kBlack},
    {"extrablack", kExtraBlack},
    {"ultrablack", kExtraBlack},
}};

constexpr std::uint16_t kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::span<const std::uint16_t> Width(std::size_t widthClass) {
  // Views one entry of kWidths, so that a width key has a span of values as a weight key does:
  // Width(6) is the entry at index 5, which is 6. widthClass must be 1 to 9.
  return std::span(kWidths).subspan(widthClass - 1, 1);
}

constexpr std::array<NameKey, 8> kWidthKeys = {{
    {"ultracondensed", Width(1)},
    {"extracondensed", Width(2)},
    {"condensed", Width(3)},
    {"semicondensed", Width(4)},
    {"semiexpanded", Width(6)},
    {"expanded", Width(7)},
    {"extraexpanded", Width(8)},
    {"ultraexpanded", Width(9)},
}};

// No key is longer or shorter: such a word, or pair of words, is none of them.
constexpr std::size_t kLongestKey = 14;
constexpr std::size_t kShortestKey = 4;

template <std::size_t N>
constexpr bool WithinTheBounds(const std::array<NameKey, N>& keys) {
  for (const NameKey& key : keys) {
    if (key.key.size() < kShortestKey || key.key.size() > kLongestKey) return false;
  }
  return true;
}
// A key outside the bounds would never be found, as KeyOf turns away text of its length; this
// makes adding one a build error.
static_assert(WithinTheBounds(kWeightKeys) && WithinTheBounds(kWidthKeys));

bool IsLower(char16_t c) {
  return c >= u'a' && c <= u'z';
}
bool IsUpper(char16_t c) {
  return c >= u'A' && c <= u'Z';
}
bool IsSeparator(char16_t c) {
  return c == u' ' || c == u'-' || c == u'_';
}

// A word in ASCII lower-case, as far as a key could reach; a character outside ASCII is kept as a
// byte no key holds, so a word holding one equals none.
class Word {
 public:
  void Add(char16_t c) {
    // Past 14 characters nothing more is stored, but the length still grows, so that Long can tell
    // a word that was cut from one that just fits.
    if (length_ < chars_.size()) {
      chars_[length_] = c >= 0x80 ? '\x80' : static_cast<char>(IsUpper(c) ? c - u'A' + u'a' : c);
    }
    ++length_;
  }
  bool empty() const { return length_ == 0; }
  bool Long() const { return length_ > kLongestKey; }
  // A word too long for a key gives an empty view, not its first 14 characters, which could
  // otherwise equal a key.
  std::string_view view() const { return {chars_.data(), Long() ? 0 : length_}; }
  void Clear() { length_ = 0; }

 private:
  std::array<char, kLongestKey> chars_{};
  std::size_t length_ = 0;
};

const NameKey* KeyOf(std::string_view text, std::span<const NameKey> keys) {
  if (text.size() < kShortestKey || text.size() > kLongestKey) return nullptr;
  for (const NameKey& key : keys) {
    if (key.key == text) return &key;
  }
  return nullptr;
}

// Calls visit with each word of the name, in order, empty words left out.
template <class Visit>
void ForEachWord(std::u16string_view name, Visit visit) {
  Word word;
  char16_t previous = 0;
  for (const char16_t c : name) {
    // "SemiBold" is cut into "semi" and "bold" at the B after the i, while "BOLD" stays one word,
    // as no lower-case letter comes before its capitals.
    const bool splits = IsSeparator(c) || (IsUpper(c) && IsLower(previous));
    if (splits && !word.empty()) {
      visit(word);
      word.Clear();
    }
    if (!IsSeparator(c)) word.Add(c);
    previous = c;
  }
  // The last word has no separator or capital after it to send it on.
  if (!word.empty()) visit(word);
}

}  // namespace

std::span<const NameKey> WeightKeys() {
  return kWeightKeys;
}
std::span<const NameKey> WidthKeys() {
  return kWidthKeys;
}

const NameKey* DecidingKey(std::u16string_view name, std::span<const NameKey> keys) {
  // decided is overwritten by each later key, so the last one wins; alone keeps the first key that
  // decides only alone.
  const NameKey* decided = nullptr;
  const NameKey* alone = nullptr;
  Word previous;
  bool first = true;
  ForEachWord(name, [&](const Word& word) {
    // At the same last word, the two words joined are the longer key.
    const NameKey* joined = nullptr;
    // A long word's view is empty, so joining it would leave its neighbour's text alone and find
    // that key again at the wrong word.
    if (!first && !previous.Long() && !word.Long()) {
      std::array<char, 2 * kLongestKey> both;
      const std::string_view a = previous.view();
      const std::string_view b = word.view();
      a.copy(both.data(), a.size());
      b.copy(both.data() + a.size(), b.size());
      joined = KeyOf({both.data(), a.size() + b.size()}, keys);
    }
    // The joined pair is tried first: in "Semi Bold" the second word gives "semibold" (600), and
    // the break keeps "bold" (700) from replacing it. In "Light Regular" the second word finds
    // only "regular", which goes to alone, so "light" still decides.
    for (const NameKey* key : {joined, KeyOf(word.view(), keys)}) {
      if (key == nullptr) continue;
      if (!key->onlyAlone) {
        decided = key;
        break;
      }
      if (alone == nullptr) alone = key;
    }
    previous = word;
    first = false;
  });
  return decided != nullptr ? decided : alone;
}

bool OnlySlantWords(std::u16string_view name) {
  bool any = false;
  bool onlySlant = true;
  ForEachWord(name, [&](const Word& word) {
    any = true;
    onlySlant = onlySlant && (word.view() == "italic" || word.view() == "oblique");
  });
  // Without any, an empty name or one of separators only would count as slanted.
  return any && onlySlant;
}

std::optional<WeightFromName> WeightNamed(std::u16string_view name) {
  // Keys come before slant words: "Bold Italic" gives 700, "Italic" alone gives 400 with an empty
  // key, and "Condensed" gives none.
  if (const NameKey* key = DecidingKey(name, WeightKeys()); key != nullptr) {
    return WeightFromName{key->key, key->values};
  }
  if (OnlySlantWords(name)) return WeightFromName{{}, kRegular};
  return std::nullopt;
}

}  // namespace fontskim::report
