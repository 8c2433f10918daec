/*
 * Pushes report text to a byte sink, directly for a terminal and through a fixed buffer otherwise.
 * Sends go through WriteAll, and the first failure sets stopped_, after which later text is
 * dropped without another write. Finish sends what is left, and Closed then takes the result of
 * closing, which becomes the error only if nothing failed before.
 */
#include "platform/report_channel.h"

#include <cerrno>
#include <cstring>

#include "platform/io_errors.h"

namespace fontskim::platform {

int WriteAll(ByteSink& sink, std::string_view text) {
  while (!text.empty()) {
    const WriteStep step = sink.WriteSome(text);
    if (step.hostError == EINTR) continue;
    if (step.hostError == EAGAIN || step.hostError == EWOULDBLOCK) {
      sink.WaitUntilWritable();
      continue;
    }
    if (step.hostError != 0) return step.hostError;
    if (step.taken == 0) return ENOSPC;
    text.remove_prefix(step.taken);
  }
  return 0;
}

void ReportChannel::Send(std::string_view text) {
  if (stopped_ || text.empty()) return;
  if (const int error = WriteAll(sink_, text); error != 0) Fail(error);
}

void ReportChannel::Fail(int hostError) {
  if (stopped_) return;
  stopped_ = true;
  // A reader that has gone away (fontskim FONT | head -1) lost nothing it wanted.
  if (hostError != EPIPE) error_ = WriteErrorNumber(hostError);
}

void ReportChannel::Write(std::string_view text) {
  if (finished_) return;
  written_ = true;
  if (isTerminal_) {
    Send(text);
    return;
  }
  // With 16,000 bytes held 384 are free, so a 500-byte text sends the held bytes first and then
  // starts the empty buffer. A text over 16,384 bytes skips the buffer, after the held bytes so
  // that order is kept.
  if (text.size() > buffer_.size() - length_) {
    Send(pending());
    length_ = 0;
    if (text.size() > buffer_.size()) {
      Send(text);
      return;
    }
  }
  std::memcpy(buffer_.data() + length_, text.data(), text.size());
  length_ += text.size();
}

void ReportChannel::Closed(int hostError) {
  if (hostError != 0 && hostError != EINTR) Fail(hostError);
}

void ReportChannel::Flush() {
  Send(pending());
  length_ = 0;
}

bool ReportChannel::Finish() {
  if (finished_) return false;
  Send(pending());
  length_ = 0;
  finished_ = true;
  return written_;
}

}  // namespace fontskim::platform
