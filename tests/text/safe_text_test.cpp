// Text from outside as a terminal may be shown it: the file name's bytes read in each locale.
#include "text/safe_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace fontskim::text {
namespace {

std::string Shown(std::string_view bytes, bool utf8) {
  SafeText text;
  text.AppendBytes(bytes, utf8);
  return std::string(text.view());
}

struct Case {
  const char* what;
  std::string bytes;
  std::string utf8;   // shown in a UTF-8 locale
  std::string other;  // shown in any other locale
};

TEST(SafeText, EachKindOfByteSequenceInEachLocale) {
  const std::string longAscii(300, 'x');
  // 254 ASCII characters, then a two-byte character as the 255th and a third after it.
  const std::string cutAfter255 = std::string(254, 'a') + "\xC3\xA9\xC3\xA9";
  const Case cases[] = {
      {"printable ASCII", "Font-9 (x).ttf", "Font-9 (x).ttf", "Font-9 (x).ttf"},
      {"C0 controls", std::string("a\0b\x01\x1F\r\n\x1B", 8), "a?b?????", "a?b?????"},
      {"DEL", "a\x7F", "a?", "a?"},
      {"a C1 byte alone", "\x80\x9B\x9F", "???", "???"},
      {"the bytes around C1", "\x7E\xA0\xFF", "\x7E??", "\x7E\xA0\xFF"},
      {"one byte", "A", "A", "A"},
      {"two bytes: U+00E9", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
      {"two bytes: U+0085, a C1 control", "\xC2\x85", "?", "\xC2?"},
      {"two bytes: U+00A0, after C1", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
      {"three bytes: U+20AC", "\xE2\x82\xAC", "\xE2\x82\xAC", "\xE2?\xAC"},
      {"three bytes: U+FEFF", "\xEF\xBB\xBF", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
      {"four bytes: U+1F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0???"},
      {"four bytes: U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4?\xBF\xBF"},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", "????", "\xC0\xAF\xC1\xBF"},
      {"overlong three bytes", "\xE0\x80\xAF", "???", "\xE0?\xAF"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", "????", "\xF0?\xBF\xBF"},
      {"the lowest three- and four-byte forms", "\xE0\xA0\x80\xF0\x90\x80\x80",
       "\xE0\xA0\x80\xF0\x90\x80\x80", "\xE0\xA0?\xF0???"},
      {"a surrogate", "\xED\xA0\x80", "???", "\xED\xA0?"},
      {"just below the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF", "\xED?\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "????", "\xF4???"},
      {"a lead byte of no sequence", "\xF5\x80\x80\x80", "????", "\xF5???"},
      {"lone continuation bytes", "\x80z\xBF", "?z?", "?z\xBF"},
      {"a sequence cut short",
       "\xE2\x82"
       "A",
       "??A", "\xE2?A"},
      {"a sequence cut by the end", "ab\xF0\x9F\x98", "ab???", "ab\xF0??"},
      {"255 characters at most", longAscii, longAscii.substr(0, 255), longAscii.substr(0, 255)},
      {"the cut after a multibyte 255th character", cutAfter255, std::string(254, 'a') + "\xC3\xA9",
       std::string(254, 'a') + "\xC3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.bytes, true), c.utf8) << c.what << ", UTF-8";
    EXPECT_EQ(Shown(c.bytes, false), c.other) << c.what << ", other locale";
  }
}

TEST(SafeText, CharactersAsTheFontsNamesGiveThem) {
  struct CharacterCase {
    char32_t character;
    std::string utf8;
    std::string other;
  };
  const CharacterCase cases[] = {
      {U'A', "A", "A"},
      {0x1B, "?", "?"},
      {0x7F, "?", "?"},
      {0x9F, "?", "?"},
      {0xA0, "\xC2\xA0", "\xA0"},
      {0xFF, "\xC3\xBF", "\xFF"},
      {0x100, "\xC4\x80", "?"},
      {0xD800, "?", "?"},
      {0xDFFF, "?", "?"},
      {0xFFFF, "\xEF\xBF\xBF", "?"},
      {0x10000, "\xF0\x90\x80\x80", "?"},
      {kNotACharacter, "?", "?"},
  };
  for (const CharacterCase& c : cases) {
    for (bool utf8 : {true, false}) {
      SafeText text;
      text.Append(c.character, utf8);
      EXPECT_EQ(text.view(), utf8 ? c.utf8 : c.other)
          << "U+" << std::hex << static_cast<std::uint32_t>(c.character);
    }
  }
}

// A name shown whole but for what passes its last byte: it ends before the first character that
// does not fit, and nothing after that one is shown, even a character that would fit.
TEST(PlainText, EndsAtTheFirstCharacterThatDoesNotFit) {
  constexpr std::size_t kMost = PlainText::kMaxBytes;
  const std::string euro = "\xE2\x82\xAC";
  struct CutCase {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  const CutCase cases[] = {
      {"three bytes with two left", std::string(kMost - 2, 'a') + euro + "xyz",
       std::string(kMost - 2, 'a')},
      {"three bytes with three left", std::string(kMost - 3, 'a') + euro + "xyz",
       std::string(kMost - 3, 'a') + euro},
      {"a \"?\" for a byte of no sequence fits where a character does not",
       std::string(kMost - 1, 'a') + "\xFF" + "xyz", std::string(kMost - 1, 'a') + "?"},
      {"ASCII to the last byte", std::string(kMost + 5, 'a'), std::string(kMost, 'a')},
  };
  for (const CutCase& c : cases) {
    PlainText text;
    text.AppendBytes(c.bytes, true);
    EXPECT_EQ(text.view(), c.shown) << c.what;
    // Appended in two pieces, the second from just before the cut, it ends at the same place.
    PlainText inTwo;
    inTwo.AppendBytes(c.bytes.substr(0, kMost - 3), true);
    inTwo.AppendBytes(c.bytes.substr(kMost - 3), true);
    EXPECT_EQ(inTwo.view(), c.shown) << c.what << ", in two appends";
    // Cleared, it takes text again.
    text.Clear();
    text.AppendBytes("x", true);
    EXPECT_EQ(text.view(), "x") << c.what;
  }
}

TEST(SafeText, UpperCasesOnlyAToZ) {
  SafeText text;
  text.AppendBytes("az@[`{\xC3\xA9z", true);
  text.UpperCase();
  EXPECT_EQ(text.view(), "AZ@[`{\xC3\xA9Z");
}

}  // namespace
}  // namespace fontskim::text
