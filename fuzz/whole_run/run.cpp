/*
 * Builds a fake platform from one fuzz input, runs the front end on it once, and checks the state
 * it leaves. Options() turns the input's fault into platform options, which must be complete
 * before they are moved into the platform. Run() then adds the files, runs, and works out from the
 * same arguments which line end and form the console is held to.
 */
#include "whole_run/run.h"

#include <utility>

#include "whole_run/check.h"
#include "whole_run/forms.h"
#include "whole_run/text.h"

namespace fontskim::fuzz {
namespace {

using platform::FakeFile;
using platform::FakeOptions;
using platform::FakePlatform;

FakeOptions Options(const Input& in, bool reference) {
  FakeOptions options;
  options.localeIsUtf8 = in.utf8;
  options.memoryAllowance = kAllowance;
  // The reference keeps the input's locale and memory allowance, but takes neither its terminal
  // setting nor its fault.
  if (reference) return options;
  options.reportIsTerminal = in.terminal;
  switch (in.fault) {
    case Fault::kNone:
      // The index is not reduced here, so in.point must lie within kCloseErrors.
      options.reportCloseError = kCloseErrors[in.point];
      break;
    case Fault::kZeroProgress:
      if (in.terminal || in.point == 0) {
        options.zeroProgressWrite = in.point * kWriteStride;
      } else {
        // That much room, then a write that takes nothing, with no error.
        options.reportRoom = in.point * kRoomStride;
      }
      break;
    case Fault::kFailingWrite:
      // Points 0 to 3 leave no room at all, later ones kMidRoom; the error is picked separately,
      // by the remainder.
      options.reportRoom = in.point < 4 ? 0 : kMidRoom;
      options.reportWriteError = kWriteErrors[in.point % kWriteErrors.size()];
      break;
    case Fault::kRefusedBuffer:
      options.refusedBuffer = in.point % kBufferRequests;
      break;
  }
  return options;
}

}  // namespace

std::optional<unsigned long> LoadFailure(std::string_view console, std::string_view lineEnd) {
  constexpr std::string_view kLoadFailure = "Can't load the font.  Error code: ";
  for (std::string_view line : Lines(console, lineEnd)) {
    if (line.starts_with(kLoadFailure)) {
      // std::stoul stops at the first character that is not a digit and throws when there is none,
      // so a malformed line does not pass as a missing one.
      return std::stoul(std::string(line.substr(kLoadFailure.size())));
    }
  }
  return std::nullopt;
}

Outcome Run(const Input& in, const std::vector<std::string>& arguments, const FileSystem& files,
            bool reference) {
  FakeOptions options = Options(in, reference);
  options.arguments = arguments;
  options.standardInput = std::string(StandardInputOf(in));
  FakePlatform platform(std::move(options));
  if (in.directory) {
    FakeFile directory;
    directory.kind = platform::FakeKind::kDirectory;
    platform.AddFile(std::string(kDirectory), std::move(directory));
  }
  for (const auto& [name, bytes] : files) {
    FakeFile file;
    file.bytes = bytes;
    // The reference reads regular files even when the input asks for a pipe.
    file.stream = in.pipe && !reference;
    // Opened by the argument's bytes as typed (docs/BEHAVIOUR.md, Opening the file).
    platform.AddFile(name, std::move(file));
  }

  RunResult result = frontend::RunInProcess(platform);

  const CommandModel line = ReadArguments(arguments);
  const Channels channels = ChannelsOf(line.form());
  // 3 only under --check, for a run that wrote a finding.
  REQUIRE(result.exitCode == 0 || result.exitCode == 1 || (line.check && result.exitCode == 3));
  REQUIRE(platform.openFiles() == 0);
  REQUIRE(platform.unflushedReport().empty());
  REQUIRE(platform.bufferBytes() == 0);
  REQUIRE(EndsWithLineEnd(result.console, channels.consoleLineEnd));
  CheckTerminalSafe(result.console, channels.consoleLineEnd, in.utf8);
  // The checks below hold for the classic form only: elsewhere a failure line is led by the file's
  // name, and one file may fail after another has written its report.
  if (line.form() != Form::kClassic) {
    return {std::move(result), platform.reportWrites()};
  }
  // The file always opens, so no I/O error; a failed load writes no report.
  if (const auto failure = LoadFailure(result.console, channels.consoleLineEnd)) {
    REQUIRE(*failure >= 10000);
    REQUIRE(result.report.empty());
  }
  return {std::move(result), platform.reportWrites()};
}

}  // namespace fontskim::fuzz
