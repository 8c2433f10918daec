/*
 * Picks the locale name that counts and tests whether its codeset is UTF-8. The environment is
 * scanned once for three variables, whose values then go through the same choice as three plain
 * pointers. The views returned point into the caller's strings, which must outlive them.
 */
#include "platform/locale_name.h"

namespace fontskim::platform {

std::string_view ChosenLocale(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* name : {lcAll, lcCtype, lang}) {
    if (name != nullptr && *name != '\0') return name;
  }
  return "C";
}

namespace {

// True when the zero-terminated entry begins with prefix; reads no further than where they part.
bool StartsWith(const char* entry, std::string_view prefix) {
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (entry[i] != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view ChosenLocale(const char* const* environment) {
  const char* values[3] = {nullptr, nullptr, nullptr};
  constexpr std::string_view kNames[3] = {"LC_ALL=", "LC_CTYPE=", "LANG="};
  for (; environment != nullptr && *environment != nullptr; ++environment) {
    // Only names that begin with "L" can be one of them.
    if (**environment != 'L') continue;
    for (std::size_t i = 0; i < 3; ++i) {
      // A first entry "LC_ALL=" fills its slot with an empty string, so a later duplicate is
      // ignored and the choice passes on to LC_CTYPE.
      if (values[i] == nullptr && StartsWith(*environment, kNames[i])) {
        values[i] = *environment + kNames[i].size();
      }
    }
  }
  return ChosenLocale(values[0], values[1], values[2]);
}

bool IsUtf8Locale(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  constexpr std::string_view kUtf8 = "utf8";
  std::size_t matched = 0;
  for (char c : codeset) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) continue;
    // The size test comes first, so kUtf8 is not indexed past its end: "UTF-80" fails at the "0",
    // and "UTF" fails below with only 3 matched.
    if (matched == kUtf8.size() || c != kUtf8[matched]) return false;
    ++matched;
  }
  return matched == kUtf8.size();
}

}  // namespace fontskim::platform
