/*
 * Turns the status of a load, or the reason a report's reading stopped, into the sentence shown to
 * the user. Load statuses are split by number between the platform's I/O messages and a table kept
 * here, while reading failures are an enum answered by a switch. Neither function keeps state, and
 * the texts held here are string literals, so the views returned of them stay valid for the whole
 * run.
 */
#include "frontend/messages.h"

#include <array>

#include "platform/io_errors.h"
#include "truetype/load_status.h"

namespace fontskim::frontend {
namespace {

using platform::NumberedMessage;

// Three statuses share this text; StopOnLoadFailure prints the status number as well, which still
// tells them apart.
constexpr std::string_view kTooLarge = "The file is too large for FONTSKIM to process.";
constexpr std::string_view kNoMemory = "Not enough memory for internal tables.";

// kAlreadyOpenOrTooLarge has no message line.
constexpr std::array<NumberedMessage, 13> kLoadFailureMessages = {{
    {kImageAlreadyReserved, kTooLarge},
    {kImageTooLarge, kTooLarge},
    {kImageBlocksNotAdjacent, kTooLarge},
    {kNotTrueType, "The file doesn't contain a TrueType font."},
    {kObligatoryTableMissing, "One or more of the obligatory tables is missing."},
    {kMacSubtableMissing, "The Macintosh encoding subtable is missing."},
    {kMacSubtableWrongFormat, "The Macintosh encoding subtable has the wrong format."},
    {kMicrosoftSubtableMissing, "The Microsoft encoding subtable is missing."},
    {kMicrosoftSubtableWrongFormat, "The Microsoft encoding subtable has the wrong format."},
    {kMicrosoftSubtableEmpty, "The Microsoft encoding subtable has 0 entries."},
    {kNoMemoryForCharMap, kNoMemory},
    {kNoMemoryForGlyphNames, kNoMemory},
    {kPostFormatUnsupported, "The 'post' table has a format not supported by FONTSKIM."},
}};

// Below it the numbers are the host's I/O errors.
constexpr LoadStatus kFirstLoadFailure = 10000;

}  // namespace

std::string_view LoadStatusMessage(LoadStatus status) {
  // The bound itself belongs to the table: 9999 is asked of the platform, 10000 is looked up
  // below.
  if (status < kFirstLoadFailure) return platform::IoErrorMessage(status);
  return platform::FindMessage(kLoadFailureMessages, status);
}

std::string_view ReadFailureMessage(truetype::ReadFailure failure) {
  using truetype::ReadFailure;
  // There is no default label, so a compiler that checks enum switches can point out an enumerator
  // added without a message.
  switch (failure) {
    // Not a failure: it leaves the switch for the empty text at the end. RunFontskim rules this
    // value out before it asks for a message.
    case ReadFailure::kNone:
      break;
    case ReadFailure::kNoNameTable:
      return "Can't find the 'name' table.";
    case ReadFailure::kNoUsEnglishNames:
      return "Can't find the U.S. English names for the Microsoft platform.";
    case ReadFailure::kNoHeadTable:
      return "Can't find the 'head' table.";
    case ReadFailure::kNoOs2Table:
      return "Can't find the 'OS/2' table.";
    case ReadFailure::kNoPostTable:
      return "Can't find the 'post' table.";
    case ReadFailure::kHeadPastEnd:
      return "The 'head' table runs past the end of the file.";
    case ReadFailure::kOs2PastEnd:
      return "The 'OS/2' table runs past the end of the file.";
    case ReadFailure::kPostPastEnd:
      return "The 'post' table runs past the end of the file.";
    case ReadFailure::kMaxpPastEnd:
      return "The 'maxp' table runs past the end of the file.";
    case ReadFailure::kFvarPastEnd:
      return "The 'fvar' table runs past the end of the file.";
    case ReadFailure::kFvarDamaged:
      return "The 'fvar' table is damaged.";
    case ReadFailure::kNameDamaged:
      return "The 'name' table is damaged.";
    case ReadFailure::kHeadDamaged:
      return "The 'head' table is damaged.";
    case ReadFailure::kOs2Damaged:
      return "The 'OS/2' table is damaged.";
    case ReadFailure::kPostDamaged:
      return "The 'post' table is damaged.";
    case ReadFailure::kMaxpDamaged:
      return "The 'maxp' table is damaged.";
  }
  // Also answers a value that matches no enumerator, so every path returns a view.
  return {};
}

}  // namespace fontskim::frontend
