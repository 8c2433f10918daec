// A report that cannot be written: the run goes on to its stop, which then says so and ends
// with exit code 1. A reader that has gone away is no failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "font_builder/font_builder.h"
#include "report/standard_report.h"
#include "support/expected_text.h"
#include "support/run.h"

namespace fontskim::testing {
namespace {

using platform::FakeOptions;

// Builds the Console text expected of a stop that could not write the report. An empty message
// adds no second line: CantWrite(154) is the "Error code: 154" line alone, while code 101 is
// followed by its explanation on a line of its own.
std::string CantWrite(unsigned code, std::string_view message = {}) {
  std::string text = "Can't write the report.  Error code: " + std::to_string(code) + "\r\n";
  if (!message.empty()) text += CrLf({message});
  return text;
}

// Namespace-scope objects of one source file are initialised in the order they are defined, so
// this must stay above kWhole, which takes its size.
const std::string kStandardReport = CrLf(StandardReportLines(StandardFont()));

// error is the host's (errno), as the write reports it.
FakeOptions Failing(std::size_t room, int error, bool terminal = false) {
  // room is how many report bytes get through before the error: Failing(100, ENOSPC) delivers the
  // first 100, Failing(0, EBADF) none.
  FakeOptions options;
  options.reportRoom = room;
  options.reportWriteError = error;
  options.reportIsTerminal = terminal;
  return options;
}

struct WriteCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and made of
  // letters, digits or underscores.
  const char* what;
  FakeOptions options;
  int exitCode;
  std::string afterBanner;  // the Console after the banner
  std::size_t delivered;    // bytes of the report that reached standard output
};

class WriteFailure : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteFailure, IsReportedAtTheStop) {
  const WriteCase& c = GetParam();
  auto result = RunFontskimOn(StandardFont().Build(), c.options);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.console, Banner() + c.afterBanner);
  // What did arrive must be an unbroken prefix of the full report. With delivered at 50, that is
  // its first 50 bytes; a lost or repeated piece would show here.
  EXPECT_EQ(result.report, kStandardReport.substr(0, c.delivered));
}

// The error appears at the close, after the writes have succeeded, which is why the cases built on
// this expect the whole report delivered and may still expect exit code 1.
FakeOptions ClosingFails(int error) {
  FakeOptions options;
  options.reportCloseError = error;
  return options;
}

// The host write (counted from 0) that takes nothing without an error.
FakeOptions NoProgressAt(std::size_t write, bool terminal = false) {
  // Nothing taken and no error given must still end the run. The cases expect it to be reported as
  // a full disk, code 101, not tried for ever.
  FakeOptions options;
  options.zeroProgressWrite = write;
  options.reportIsTerminal = terminal;
  return options;
}

const std::size_t kWhole = kStandardReport.size();

// Several host errors share one reported code: ENOSPC, EDQUOT, EFBIG and a write without progress
// all give 101. EBADF gives 6, EIO 154, and EINVAL falls to 162. EPIPE, and EINTR at the close,
// end with code 0 and no message. Room for kWhole - 1 bytes fails on the last byte, while room for
// exactly kWhole succeeds, so the pair fixes the limit from both sides.
INSTANTIATE_TEST_SUITE_P(
    Writes, WriteFailure,
    ::testing::Values(WriteCase{"DiskFull", Failing(100, ENOSPC), 1,
                                CantWrite(101, "Disk write error (the disk is full)."), 100},
                      WriteCase{"DiskFullOnATerminal", Failing(100, ENOSPC, true), 1,
                                CantWrite(101, "Disk write error (the disk is full)."), 100},
                      WriteCase{"ClosedStandardOutput", Failing(0, EBADF), 1,
                                CantWrite(6, "Invalid file handle."), 0},
                      WriteCase{"DeviceError", Failing(0, EIO), 1, CantWrite(154), 0},
                      WriteCase{"OtherError", Failing(10, EINVAL), 1, CantWrite(162), 10},
                      WriteCase{"LastByteFails", Failing(kWhole - 1, EDQUOT), 1,
                                CantWrite(101, "Disk write error (the disk is full)."), kWhole - 1},
                      WriteCase{"RoomForTheWholeReport", Failing(kWhole, ENOSPC), 0, "", kWhole},
                      WriteCase{"ReaderGone", Failing(50, EPIPE), 0, "", 50},
                      WriteCase{"ReaderGoneOnATerminal", Failing(50, EPIPE, true), 0, "", 50},
                      WriteCase{"CloseFails", ClosingFails(EIO), 1, CantWrite(154), kWhole},
                      WriteCase{"CloseFailsWithAMessage", ClosingFails(EFBIG), 1,
                                CantWrite(101, "Disk write error (the disk is full)."), kWhole},
                      WriteCase{"CloseInterrupted", ClosingFails(EINTR), 0, "", kWhole},
                      WriteCase{"NoProgress", NoProgressAt(0), 1,
                                CantWrite(101, "Disk write error (the disk is full)."), 0},
                      WriteCase{"NoProgressOnATerminal", NoProgressAt(0, true), 1,
                                CantWrite(101, "Disk write error (the disk is full)."), 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(WriteFailure, ComesAfterTheReportStopsOwnLine) {
  FontBuilder font = StandardFont();
  // Without 'post' the run stops by itself with a report already begun. The write failure then
  // shows at that stop, so its lines must follow the stop's own line rather than replace it.
  font.Remove("post");
  auto result = RunFontskimOn(font.Build(), Failing(10, ENOSPC));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.console, Banner() + "Can't find the 'post' table.\r\n" +
                                CantWrite(101, "Disk write error (the disk is full)."));
}

TEST(WriteFailure, RunsThatWriteNoReportHaveNothingToReport) {
  FontBuilder noName = StandardFont();
  noName.Remove("name");
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string font;
    std::string afterBanner;
  };
  const Case cases[] = {
      {"usage", {}, "", ""},
      {"load failure",
       {"font.ttf"},
       "not a font",
       "Can't load the font.  Error code: 10005\r\nThe file doesn't contain a TrueType font.\r\n"},
      {"report stop before the heading",
       {"font.ttf"},
       noName.Build(),
       "Can't find the 'name' table.\r\n"},
  };
  for (const Case& c : cases) {
    // Room for 0 bytes makes the first report byte fail, so a run without the "Can't write" line
    // cannot have tried to deliver one.
    auto result = RunFontskim(c.arguments, {{"font.ttf", c.font}}, Failing(0, EBADF));
    EXPECT_EQ(result.exitCode, 1) << c.what;
    // The usage text is not spelled out in the case, so this branch checks just the banner at the
    // start and the absence of a write failure.
    if (c.arguments.empty()) {
      EXPECT_EQ(result.console.substr(0, Banner().size()), Banner()) << c.what;
      EXPECT_EQ(result.console.find("Can't write"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(result.console, Banner() + c.afterBanner) << c.what;
    }
  }
}

// Every stop writes out what ReportOut holds before its own Console lines, as a terminal that
// shows both would show them.
TEST(Stop, WritesOutTheReportBeforeItsOwnLines) {
  FontBuilder font = StandardFont();
  font.Remove("post");
  platform::FakeOptions options;
  options.arguments = {"font.ttf"};
  // The fake is built here, not by RunFontskimOn, because it must still be there after the run to
  // answer bothChannels.
  platform::FakePlatform fake(options);
  fake.AddFile("font.ttf", font.Build());
  auto run = frontend::RunInProcess(fake);
  EXPECT_EQ(run.exitCode, 1);
  // An empty report would let the next comparison pass without showing the order of the two
  // channels.
  ASSERT_FALSE(run.report.empty());
  EXPECT_EQ(fake.bothChannels(), Banner() + run.report + "Can't find the 'post' table.\r\n");
}

}  // namespace
}  // namespace fontskim::testing
