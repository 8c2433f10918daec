// ReportOut's writing, the same on every platform: buffered unless the destination is a
// terminal, every text pushed whole through short writes, and the first failure kept. After a
// failure, or once the reader has gone away, nothing more is sent.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace fontskim::platform {

// What one call of the host's write did: the bytes it took, or the host's error (errno).
struct WriteStep {
  std::size_t taken = 0;
  int hostError = 0;
};

// Where the bytes go: one host write at a time.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual WriteStep WriteSome(std::string_view text) = 0;
  // Called after EAGAIN: returns once the destination can take more.
  virtual void WaitUntilWritable() {}
};

// Writes the whole text: a short write goes on with the rest, EINTR is retried and EAGAIN waits.
// Answers 0, or the host error that ended it. A write that takes nothing and reports no error
// would be retried for ever: it is taken as a full disk (ENOSPC).
int WriteAll(ByteSink& sink, std::string_view text);

class ReportChannel {
 public:
  ReportChannel(ByteSink& sink, bool isTerminal) : sink_(sink), isTerminal_(isTerminal) {}

  void Write(std::string_view text);
  // Sends what the buffer holds.
  void Flush();
  bool stopped() const { return stopped_; }
  // Sends what the buffer holds and takes nothing more. Answers true once, when anything was
  // written: the destination then needs closing.
  bool Finish();
  // How closing the destination went (0 or the host error): a failure is kept like a failed
  // write, but an interrupted close is none, since Linux releases the descriptor either way.
  void Closed(int hostError);
  // The I/O error number of the first failure; 0 when none, and when the reader went away.
  LoadStatus error() const { return error_; }
  std::string_view pending() const { return {buffer_.data(), length_}; }

 private:
  void Send(std::string_view text);
  void Fail(int hostError);

  ByteSink& sink_;
  bool isTerminal_;
  std::array<char, 16384> buffer_;
  std::size_t length_ = 0;
  bool written_ = false;
  bool stopped_ = false;  // a write failed or the reader went away
  bool finished_ = false;
  LoadStatus error_ = 0;
};

}  // namespace fontskim::platform
