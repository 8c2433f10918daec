// The loop that pushes a text through the host's writes, and ReportOut's channel over it.
#include "platform/report_channel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace fontskim::platform {
namespace {

// A host that answers each write with the next scripted step: how many bytes it takes (at most
// what it is given), or an error. Past the script it takes everything.
class ScriptedSink final : public ByteSink {
 public:
  explicit ScriptedSink(std::vector<WriteStep> steps) : steps_(std::move(steps)) {}

  WriteStep WriteSome(std::string_view text) override {
    ++calls;
    WriteStep step = calls <= steps_.size() ? steps_[calls - 1] : WriteStep{text.size(), 0};
    step.taken = std::min(step.taken, text.size());
    if (step.hostError == 0) received.append(text.substr(0, step.taken));
    return step;
  }
  void WaitUntilWritable() override { ++waits; }

  std::string received;
  std::size_t calls = 0;
  int waits = 0;

 private:
  std::vector<WriteStep> steps_;
};

constexpr std::size_t kAll = ~std::size_t{0};

TEST(WriteAll, GoesOnUntilTheWholeTextIsTakenOrTheHostFails) {
  struct Case {
    const char* what;
    std::vector<WriteStep> steps;
    int answer;
    std::string received;
    std::size_t calls;
    int waits;
  };
  const Case cases[] = {
      {"one write", {{kAll, 0}}, 0, "abcdef", 1, 0},
      {"short writes", {{2, 0}, {1, 0}, {kAll, 0}}, 0, "abcdef", 3, 0},
      {"interrupted", {{0, EINTR}, {kAll, 0}}, 0, "abcdef", 2, 0},
      {"would block", {{3, 0}, {0, EAGAIN}, {kAll, 0}}, 0, "abcdef", 3, 1},
      {"no progress at once", {{0, 0}}, ENOSPC, "", 1, 0},
      {"no progress after a short write", {{4, 0}, {0, 0}}, ENOSPC, "abcd", 2, 0},
      {"an error", {{2, 0}, {0, EIO}}, EIO, "ab", 2, 0},
      {"the reader gone", {{0, EPIPE}}, EPIPE, "", 1, 0},
  };
  for (const Case& c : cases) {
    ScriptedSink sink(c.steps);
    EXPECT_EQ(WriteAll(sink, "abcdef"), c.answer) << c.what;
    EXPECT_EQ(sink.received, c.received) << c.what;
    EXPECT_EQ(sink.calls, c.calls) << c.what;
    EXPECT_EQ(sink.waits, c.waits) << c.what;
  }
}

TEST(ReportChannel, KeepsTheFirstFailureAndSendsNothingAfterIt) {
  ScriptedSink sink({{0, 0}});
  ReportChannel channel(sink, true);
  channel.Write("line 1\r\n");
  channel.Write("line 2\r\n");
  EXPECT_TRUE(channel.Finish());
  EXPECT_EQ(channel.error(), 101);  // as a full disk
  EXPECT_EQ(sink.calls, 1u);
  EXPECT_EQ(sink.received, "");
}

TEST(ReportChannel, BuffersUnlessTheDestinationIsATerminal) {
  ScriptedSink file({});
  ReportChannel toFile(file, false);
  toFile.Write("a");
  toFile.Write("b");
  EXPECT_EQ(file.calls, 0u);
  EXPECT_EQ(toFile.pending(), "ab");
  EXPECT_TRUE(toFile.Finish());
  EXPECT_EQ(file.received, "ab");
  EXPECT_FALSE(toFile.Finish());  // once

  ScriptedSink terminal({});
  ReportChannel toTerminal(terminal, true);
  toTerminal.Write("a");
  toTerminal.Write("b");
  EXPECT_EQ(terminal.calls, 2u);
  EXPECT_EQ(terminal.received, "ab");
}

// The buffer holds 16,384 bytes: a text that fills it exactly waits, one more byte sends first.
TEST(ReportChannel, SendsWhenTheBufferCannotHoldTheNextText) {
  ScriptedSink sink({});
  ReportChannel channel(sink, false);
  channel.Write(std::string(16'383, 'a'));
  channel.Write("b");
  EXPECT_EQ(sink.calls, 0u);
  EXPECT_EQ(channel.pending().size(), 16'384u);
  channel.Write("c");
  EXPECT_EQ(sink.calls, 1u);
  EXPECT_EQ(sink.received.size(), 16'384u);
  EXPECT_EQ(channel.pending(), "c");

  // A text longer than the buffer goes straight through, after what was held.
  channel.Write(std::string(16'385, 'd'));
  EXPECT_EQ(sink.received.size(), 16'384u + 1 + 16'385);
  EXPECT_EQ(channel.pending(), "");
}

TEST(ReportChannel, ACloseFailsUnlessItWasOnlyInterrupted) {
  struct Case {
    int closeError;
    LoadStatus error;
  };
  const Case cases[] = {{0, 0}, {EINTR, 0}, {EIO, 154}, {ENOSPC, 101}, {EPIPE, 0}};
  for (const Case& c : cases) {
    ScriptedSink sink({});
    ReportChannel channel(sink, false);
    channel.Write("a");
    ASSERT_TRUE(channel.Finish());
    channel.Closed(c.closeError);
    EXPECT_EQ(channel.error(), c.error) << "errno " << c.closeError;
  }
}

TEST(ReportChannel, NothingWrittenIsNothingToClose) {
  ScriptedSink sink({});
  ReportChannel channel(sink, false);
  EXPECT_FALSE(channel.Finish());
  EXPECT_EQ(sink.calls, 0u);
}

}  // namespace
}  // namespace fontskim::platform
