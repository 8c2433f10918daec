// The thin layer between fontskim and the host: the two text channels, the command line, file
// access and working memory; the real platform also ends the process. The program reaches the host
// only through this interface, so a whole run can be driven in-process by a test double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fontskim {

// I/O error numbers are 1 to 9999; fontskim's own load failures start at 10001.
using LoadStatus = std::uint16_t;

}  // namespace fontskim

namespace fontskim::platform {

using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;
inline constexpr std::int64_t kNoFileSize = -1;

// A directory open for listing; what it points at is the platform's own.
using DirectoryHandle = void*;
inline constexpr DirectoryHandle kNoDirectory = nullptr;

// What a directory entry is, as the entry itself says: a symbolic link is not looked through.
enum class EntryKind : std::uint8_t { kRegular, kDirectory, kOther };

// The classic run ends its lines with CR LF on both channels; the options that read every font
// end them with LF, as a shell's tools expect.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kUnixLineEnd = "\n";

// What the classic load may hold at once: the image and the internal tables a TrueType font
// needs, together.
inline constexpr std::uint64_t kMemoryAllowance = 64ull * 1024 * 1024;

class Platform {
 public:
  virtual ~Platform() = default;

  // Console: standard error, unbuffered. A failed write has nowhere to be reported.
  virtual void WriteConsole(std::string_view text) = 0;
  // True when the locale's character set is UTF-8; the banner's frame and the names' text
  // depend on it.
  virtual bool LocaleIsUtf8() = 0;

  // ReportOut: standard output, buffered unless it is a terminal. After a failed write nothing
  // more is sent.
  virtual void WriteReport(std::string_view text) = 0;
  // Writes out what ReportOut still holds and closes it; does nothing when nothing was written.
  virtual void CloseReport() = 0;
  // Writes out what ReportOut holds, and goes on taking text.
  virtual void FlushReport() = 0;
  // True once nothing more is sent to ReportOut: a write failed or its reader went away.
  virtual bool ReportStopped() = 0;
  // The I/O error number of ReportOut's first failed write, flush or close; 0 when none failed,
  // and when the only failure was a reader that had gone away.
  virtual LoadStatus ReportError() = 0;

  // Command line, without the program name.
  virtual int ArgumentCount() = 0;
  virtual std::string_view Argument(int index) = 0;  // 1-based, as the command line counts

  // Files, read-only. Each operation sets ioError to 0 or to an I/O error number.
  virtual FileHandle OpenFile(std::string_view name, LoadStatus& ioError) = 0;
  // kNoFileSize for a file that has no size to read first: a pipe, a device.
  virtual std::int64_t FileSize(FileHandle file, LoadStatus& ioError) = 0;
  // Reads count bytes at the current position; delivering fewer is I/O error 100.
  virtual void ReadFile(FileHandle file, unsigned char* into, std::uint32_t count,
                        LoadStatus& ioError) = 0;
  virtual void RewindFile(FileHandle file, LoadStatus& ioError) = 0;
  // Reads up to count bytes at offset of a regular file, leaving its position alone; answers the
  // bytes read, fewer only at the file's end.
  virtual std::uint32_t ReadAt(FileHandle file, std::uint64_t offset, unsigned char* into,
                               std::uint32_t count, LoadStatus& ioError) = 0;
  // Reads a file without a size from its current position until its end or until limit bytes,
  // whichever comes first; answers the bytes read.
  virtual std::uint32_t ReadToEnd(FileHandle file, unsigned char* into, std::uint32_t limit,
                                  LoadStatus& ioError) = 0;
  // An interrupted close is no error: the descriptor is released either way.
  virtual void CloseFile(FileHandle file, LoadStatus& ioError) = 0;

  // Standard input as a file of its own, whatever it is; read where it stands, to its end, like a
  // pipe. Closing it leaves standard input itself open, at the position the reads left.
  virtual FileHandle OpenStandardInput(LoadStatus& ioError) = 0;
  // A file found in a directory's listing: a symbolic link is not followed, and anything but a
  // regular file (what the entry may have become since it was listed) is refused.
  virtual FileHandle OpenEntry(std::string_view path, LoadStatus& ioError) = 0;
  // A directory to list; kNoDirectory, with ioError set, when path is none or cannot be opened.
  // followLink false refuses a symbolic link (an entry found in a listing).
  virtual DirectoryHandle OpenDirectory(std::string_view path, bool followLink,
                                        LoadStatus& ioError) = 0;
  // The next entry of the listing, in the host's order, without "." and ".."; false at its end
  // or when the listing fails (ioError set). The name is valid until the next call.
  virtual bool NextEntry(DirectoryHandle directory, std::string_view& name, EntryKind& kind,
                         LoadStatus& ioError) = 0;
  virtual void CloseDirectory(DirectoryHandle directory) = 0;

  // The line end of both channels: CR LF until the run chooses another.
  void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }
  std::string_view LineEnd() const { return lineEnd_; }

  // The classic load's memory budget: kMemoryAllowance, or less where a test says so.
  virtual std::uint64_t MemoryAllowance() = 0;

  // Working memory for a file's bytes while they are needed: the image, a pipe's spool. nullptr
  // when the host refuses it; never throws.
  virtual void* ObtainBuffer(std::size_t size) = 0;
  // The buffer grown to size bytes, its first oldSize bytes kept; nullptr when the host refuses,
  // the buffer then still held as it was. The real host moves its pages rather than copying
  // them, so the two sizes are never held at once.
  virtual void* GrowBuffer(void* buffer, std::size_t oldSize, std::size_t size) = 0;
  virtual void ReturnBuffer(void* buffer, std::size_t size) = 0;

 private:
  std::string_view lineEnd_ = kLineEnd;
};

}  // namespace fontskim::platform
