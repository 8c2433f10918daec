// Whether the locale named by the environment uses UTF-8, decided from the names' text alone:
// a locale need not be installed to name its character set.
#pragma once

#include <string_view>

namespace fontskim::platform {

// The first non-empty of LC_ALL, LC_CTYPE and LANG (a null pointer counts as empty); none
// gives "C".
std::string_view ChosenLocale(const char* lcAll, const char* lcCtype, const char* lang);
// The same, read from an environment ("NAME=value" entries, ended by a null pointer) in one pass;
// the first entry of a name counts, as getenv would find it.
std::string_view ChosenLocale(const char* const* environment);

// True when the locale's codeset (after the first ".", up to any "@"), lower-cased and with
// everything but letters and digits removed, is "utf8": C.UTF-8, en_US.utf8, de_DE.UTF-8@euro.
bool IsUtf8Locale(std::string_view locale);

}  // namespace fontskim::platform
