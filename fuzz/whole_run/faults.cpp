#include "whole_run/faults.h"

#include <optional>
#include <string>
#include <string_view>

#include "whole_run/check.h"
#include "whole_run/font_model.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

constexpr std::string_view kLoadFailureText = "Can't load the font.  Error code: ";

// How ReportOut's fault must show: the I/O error number and its message line, if any. Number 0:
// nothing is said (the reader went away, or the close was only interrupted).
struct WriteFailure {
  unsigned number = 0;
  std::string_view message;
};

WriteFailure FailureOf(int hostError) {
  constexpr std::string_view kDiskFull = "Disk write error (the disk is full).";
  switch (hostError) {
    case 0:
    case EINTR:
    case EPIPE:
      return {};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {101, kDiskFull};
    case EBADF:
      return {6, "Invalid file handle."};
    case EIO:
      return {154, {}};
    default:
      return {162, {}};
  }
}

WriteFailure ExpectedFailure(const Input& in) {
  switch (in.fault) {
    case Fault::kNone:
      return FailureOf(kCloseErrors[in.point]);
    case Fault::kZeroProgress:
      return FailureOf(ENOSPC);  // as a full disk
    case Fault::kFailingWrite:
      return FailureOf(kWriteErrors[in.point % kWriteErrors.size()]);
    case Fault::kRefusedBuffer:
      break;
  }
  return {};
}

// The bytes ReportOut takes before the fault, where the fault is set by room.
std::optional<std::size_t> RoomOf(const Input& in) {
  if (in.fault == Fault::kZeroProgress && (in.point == 0 || !in.terminal)) {
    return in.point * kRoomStride;
  }
  if (in.fault == Fault::kFailingWrite) return in.point < 4 ? 0 : kMidRoom;
  return std::nullopt;
}

// A refused buffer in the classic run ends the load with its own failure, or was never asked
// for.
void CheckRefusal(const Input& in, const RunResult& reference, const RunResult& run) {
  const std::string_view lineEnd = ChannelsOf(Form::kClassic).consoleLineEnd;
  const bool refused = run.console != reference.console;
  // Every run that opens a pipe asks for its spool first.
  if (in.pipe && in.point % kBufferRequests == 0 && !in.Usage() && !in.Option()) {
    REQUIRE(refused);
  }
  if (!refused) {
    REQUIRE(run.report == reference.report && run.exitCode == reference.exitCode);
    return;
  }
  const auto failure = LoadFailure(run.console, lineEnd);
  REQUIRE(failure.has_value());
  const std::string_view message = *failure == 10002
                                       ? "The file is too large for FONTSKIM to process."
                                       : "Not enough memory for internal tables.";
  REQUIRE(*failure == 10002 || *failure == 10012 || *failure == 10013);
  if (in.pipe && in.point % kBufferRequests == 0) REQUIRE(*failure == 10002);
  REQUIRE(run.exitCode == 1);
  // The reference's banner, then the failure's two lines.
  std::string_view rest = run.console;
  const std::vector<std::string_view> banner = Lines(reference.console, lineEnd);
  for (std::size_t k = 0; k < kBannerLines && k < banner.size(); ++k) {
    REQUIRE(Take(rest, banner[k]) && Take(rest, lineEnd));
  }
  REQUIRE(Take(rest, kLoadFailureText) && Take(rest, std::to_string(*failure)) &&
          Take(rest, lineEnd) && Take(rest, message) && Take(rest, lineEnd) && rest.empty());
}

// The JSON lines without their "classic" member, which a refused buffer of the classic load
// may change; the message in it holds no brace.
std::string WithoutClassic(std::string report) {
  for (std::size_t at = report.find(",\"classic\":{"); at != std::string::npos;
       at = report.find(",\"classic\":{", at)) {
    report.erase(at, report.find('}', at) + 1 - at);
  }
  return report;
}

// The requests for working memory a pipe's spool makes for a FILE of size bytes: 64 KiB first,
// twice as much each time the bytes fill it.
std::size_t SpoolRequests(std::size_t size) {
  std::size_t requests = 1;
  for (std::size_t capacity = std::size_t{64} * 1024; size >= capacity; capacity *= 2) ++requests;
  return requests;
}

// A refused buffer in the modes that read every font: a pipe's spool makes each FILE's first
// requests, and a refused one fails its FILE with 10002; the text report asks for nothing else,
// and JSON's other requests are the classic load's, which change only its "classic" member.
void CheckEveryFontRefusal(const Input& in, const CommandModel& line, const RunResult& reference,
                           const RunResult& run) {
  const unsigned refused = in.point % kBufferRequests;
  std::size_t spools = 0;
  // A directory's listing asks for working memory of its own, and its entries as pipes are
  // each read to be told from other files, fonts or not.
  if (in.directory) {
    REQUIRE(run.exitCode == reference.exitCode || run.exitCode == 1);
    return;
  }
  for (const FileRead& read : FilesRead(in, line.files)) {
    // Standard input is always a pipe, wherever its spool's requests fall among the others:
    // a refusal may fail any FILE read after it.
    // So is each web font's decoding, for its tables.
    if (read.path == kStandardInput || (read.file != nullptr && IsWebFont(read.file->bytes))) {
      REQUIRE(run.exitCode == reference.exitCode || run.exitCode == 1);
      return;
    }
    if (read.file != nullptr) spools += SpoolRequests(read.file->bytes.size());
  }
  if (!in.pipe && !line.json) {
    REQUIRE(run.console == reference.console && run.report == reference.report &&
            run.exitCode == reference.exitCode);
    return;
  }
  if (!in.pipe) {
    REQUIRE(run.console == reference.console && run.exitCode == reference.exitCode);
    REQUIRE(WithoutClassic(run.report) == WithoutClassic(reference.report));
    return;
  }
  const std::string consoleLineEnd(ChannelsOf(line.form()).consoleLineEnd);
  const bool tooLarge =
      line.json ? run.report.find("\"error\":{\"code\":10002,") != std::string::npos
                : run.console.find(std::string(kLoadFailureText) + "10002" + consoleLineEnd) !=
                      std::string::npos;
  if (!line.json) {
    REQUIRE(tooLarge == (refused < spools));
    if (!tooLarge) REQUIRE(run.console == reference.console && run.report == reference.report);
  }
  if (refused == 0 && spools > 0) REQUIRE(tooLarge);
  if (tooLarge) REQUIRE(run.exitCode == 1);
  if (!tooLarge) REQUIRE(run.exitCode == reference.exitCode);
}

}  // namespace

void CheckAgainstReference(const Input& in, const RunResult& reference, const Outcome& outcome,
                           const CommandModel* everyFont) {
  const RunResult& run = outcome.result;
  if (in.fault == Fault::kRefusedBuffer && everyFont != nullptr) {
    return CheckEveryFontRefusal(in, *everyFont, reference, run);
  }
  REQUIRE(reference.report.starts_with(run.report));
  if (in.fault == Fault::kRefusedBuffer) {
    CheckRefusal(in, reference, run);
    return;
  }
  const WriteFailure expected = ExpectedFailure(in);
  // A close fails only a run that wrote anything; a write fault shows as a report cut short.
  const bool fired = in.fault == Fault::kNone
                         ? kCloseErrors[in.point] != 0 && kCloseErrors[in.point] != EINTR &&
                               !reference.report.empty()
                         : run.report.size() < reference.report.size();
  if (in.fault == Fault::kNone) REQUIRE(run.report == reference.report);
  if (const auto room = RoomOf(in)) REQUIRE(fired == (reference.report.size() > *room));
  // A write that took nothing is not tried again.
  if (in.fault == Fault::kZeroProgress && in.terminal) {
    REQUIRE(fired == (outcome.reportWrites > in.point * kWriteStride));
    if (fired) REQUIRE(outcome.reportWrites == in.point * kWriteStride + 1);
  }
  if (!fired) {
    REQUIRE(run.console == reference.console);
    REQUIRE(run.exitCode == reference.exitCode);
    REQUIRE(run.report == reference.report);
    return;
  }
  const Channels channels = ChannelsOf(everyFont != nullptr ? everyFont->form() : Form::kClassic);
  std::string lines;
  if (expected.number != 0) {
    lines = "Can't write the report.  Error code: " + std::to_string(expected.number);
    lines += channels.consoleLineEnd;
    if (!expected.message.empty()) {
      lines += expected.message;
      lines += channels.consoleLineEnd;
    }
  }
  REQUIRE(run.console.ends_with(lines));
  const std::string_view before =
      std::string_view(run.console).substr(0, run.console.size() - lines.size());
  if (everyFont == nullptr || in.fault == Fault::kNone) {
    REQUIRE(before == reference.console);
  } else {
    REQUIRE(reference.console.starts_with(before) &&
            EndsWithLineEnd(before, channels.consoleLineEnd));
    if (channels.banner) {
      REQUIRE(before.size() >= BannerText(in.utf8, channels.consoleLineEnd).size());
    }
  }
  if (expected.number != 0) {
    REQUIRE(run.exitCode == 1);
  } else if (everyFont == nullptr) {
    // The reader went away: nothing said, and the exit code as it was.
    REQUIRE(run.exitCode == reference.exitCode);
  } else if (reference.exitCode == 0) {
    // Only the faces read count, and they are some of the reference's.
    REQUIRE(run.exitCode == 0);
  } else if (reference.exitCode == 3) {
    // The findings of the faces read, if any: the reader's going changes nothing else.
    REQUIRE(run.exitCode == 0 || run.exitCode == 3);
  }
}

}  // namespace fontskim::fuzz
