/*
 * Checks that a ShortString holds at most 255 characters, gives room back when its front is
 * dropped, and shares nothing with its copies. Each test walks a table of cases and compares
 * view() with the text expected, then tries one case outside the table.
 */
#include "text/short_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fontskim::text {
namespace {

TEST(ShortString, AppendCutsAt255Characters) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string expected;
  };
  const std::string full(255, 'a');
  const std::vector<Case> cases = {
      {"nothing", {}, ""},
      {"one piece", {"abc"}, "abc"},
      {"two pieces", {"abc", "de"}, "abcde"},
      {"exactly 255", {full}, full},
      {"256 in one piece", {full + "b"}, full},
      {"the second piece cut", {std::string(250, 'a'), "bcdefgh"}, std::string(250, 'a') + "bcdef"},
      {"nothing added when full", {full, "b"}, full},
  };
  for (const Case& c : cases) {
    ShortString text;
    for (const std::string& piece : c.pieces) text.Append(piece);
    EXPECT_EQ(text.view(), c.expected) << c.what;
    EXPECT_EQ(text.size(), c.expected.size()) << c.what;
  }
  // The constructor cuts at the same limit as Append.
  EXPECT_EQ(ShortString(full + "b").view(), full);
}

TEST(ShortString, DropFrontRemovesAtMostWhatIsThere) {
  struct Case {
    std::string text;
    std::size_t count;
    std::string expected;
  };
  // The differing last character shows that dropping 254 keeps the end of the text.
  const std::string full = std::string(254, 'a') + "b";
  const std::vector<Case> cases = {
      {"abcdef", 0, "abcdef"}, {"abcdef", 2, "cdef"}, {"abcdef", 5, "f"},
      {"abcdef", 6, ""},       {"abcdef", 7, ""},     {full, 254, "b"},
  };
  for (const Case& c : cases) {
    ShortString text(c.text);
    text.DropFront(c.count);
    EXPECT_EQ(text.view(), c.expected) << c.text << " less " << c.count;
  }
  // Room freed at the front is room to append again.
  ShortString text(full);
  // This leaves 254 characters, so of "cd" only the "c" fits.
  text.DropFront(1);
  text.Append("cd");
  EXPECT_EQ(text.view(), std::string(253, 'a') + "bc");
}

TEST(ShortString, CopiesAreEqualAndIndependent) {
  struct Case {
    std::string from;
    std::string onto;
  };
  const std::string full(255, 'f');
  // Long onto short and short onto long, so leftovers of the old text would show.
  const std::vector<Case> cases = {
      {"", "old"}, {"abc", ""}, {"abc", full}, {full, "abc"}, {full, full},
  };
  for (const Case& c : cases) {
    const ShortString original(c.from);
    ShortString copy(original);
    EXPECT_EQ(copy.view(), c.from);
    ShortString assigned(c.onto);
    assigned = original;
    EXPECT_EQ(assigned.view(), c.from) << c.onto;

    copy.Append("x");
    // A full copy takes no "x", so this write is what changes it.
    if (!copy.empty()) copy[0] = '!';
    assigned.Clear();
    EXPECT_EQ(original.view(), c.from) << "a change to a copy reached the original";
  }
  ShortString self("self");
  const ShortString& same = self;
  self = same;
  EXPECT_EQ(self.view(), "self");
}

}  // namespace
}  // namespace fontskim::text
