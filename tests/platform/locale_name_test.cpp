/*
 * Checks how a locale name is picked from the environment's variables and how the text of that
 * name alone decides whether it means UTF-8. The cases pass in their own strings and leave the
 * process's environment untouched.
 */
#include "platform/locale_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace fontskim::platform {
namespace {

TEST(ChosenLocale, IsTheFirstNonEmptyOfTheThree) {
  EXPECT_EQ(ChosenLocale("a", "b", "c"), "a");
  EXPECT_EQ(ChosenLocale("", "b", "c"), "b");
  // A null pointer, for a variable that is not set, is passed over just like an empty value.
  EXPECT_EQ(ChosenLocale(nullptr, "", "c"), "c");
  EXPECT_EQ(ChosenLocale(nullptr, nullptr, nullptr), "C");
  EXPECT_EQ(ChosenLocale("", "", ""), "C");
}

TEST(ChosenLocale, ReadsTheEnvironmentAsGetenvWould) {
  struct Case {
    std::vector<const char*> environment;
    const char* locale;
  };
  // LC_ALL goes before LC_CTYPE, and that before LANG, wherever they stand in the array.
  const std::vector<Case> cases = {
      {{}, "C"},
      {{"PATH=/bin", "LANG=de_DE.UTF-8"}, "de_DE.UTF-8"},
      {{"LANG=a", "LC_CTYPE=b", "LC_ALL=c"}, "c"},
      {{"LANG=a", "LC_CTYPE=b", "LC_ALL="}, "b"},
      // The first entry of a name counts, even when it is empty.
      {{"LANG=", "LANG=x"}, "C"},
      {{"LANG=a", "LANG=x"}, "a"},
      // Only the whole name before "=" is the name.
      {{"LANGUAGE=fr", "XLANG=y", "LC_ALLX=z"}, "C"},
  };
  // Taken by copy, since the terminator is added to it.
  for (Case c : cases) {
    // The array carries no length: a null pointer marks its end, as in environ.
    c.environment.push_back(nullptr);
    EXPECT_EQ(ChosenLocale(c.environment.data()), c.locale) << c.locale;
  }
  EXPECT_EQ(ChosenLocale(static_cast<const char* const*>(nullptr)), "C");
}

TEST(IsUtf8Locale, ReadsTheCodesetFromTheNameAlone) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  // Case, "-" and "_" don't count, but the whole codeset must match: "Utf_8" passes, "UTF-88"
  // doesn't.
  const Case cases[] = {
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"en_US.UTF-8", true},
      {"de_DE.UTF-8@euro", true},
      {"xx_YY.Utf_8", true},  // not installed anywhere: only the text counts
      {"en_US.UTF-8.x", false},
      {"C", false},
      {"POSIX", false},
      {"", false},
      {"UTF-8", false},  // no "."
      {"en_US", false},
      {"de_DE.ISO-8859-1", false},
      {"en_US.UTF-16", false},
      {"en_US.UTF-88", false},
      {"en_US.UTF", false},
      {"en_US.@UTF-8", false},  // the codeset ends at "@"
      {"sr_RS@latin.UTF-8", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8Locale(c.locale), c.utf8) << c.locale;
}

}  // namespace
}  // namespace fontskim::platform
