// Whole runs of fontskim in-process on the worst cases, timed in milliseconds, with what each run
// cost in memory, beside the file's size and the number of CharMap pairs its load counts. Working
// memory is the peak held through operator new plus the peak of the host's buffers
// (Platform::ObtainBuffer: the image, or a pipe's spool), a sum of peaks and so never below the
// true peak; it is the larger of a run that reads the font as a file and one that reads it from a
// pipe.
//
// Fonts on disk are benchmarked too when FONTSKIM_BENCH_FONTS names them (paths separated by
// ':'), which is how bench/run gets the same figures for real fonts.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "crafted_fonts.h"
#include "frontend/in_process.h"
#include "image/file_bytes.h"
#include "platform/fake/fake_platform.h"
#include "truetype/char_map.h"
#include "truetype/face.h"
#include "truetype/open_font.h"

// Counts what the run holds through operator new.
namespace {
std::atomic<std::size_t> newBytesHeld{0};
std::atomic<std::size_t> newBytesPeak{0};
}  // namespace

void* operator new(std::size_t size) {
  // Each block carries its size in front, so that delete can count it off.
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) throw std::bad_alloc();
  *block = size;
  const std::size_t held = newBytesHeld += size;
  std::size_t peak = newBytesPeak.load();
  while (held > peak && !newBytesPeak.compare_exchange_weak(peak, held)) {
  }
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
// The block came from malloc in operator new above, which the compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  newBytesHeld -= *block;
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

using fontskim::platform::FakeFile;
using fontskim::platform::FakePlatform;

struct Expected {
  int exitCode;              // < 0: any
  std::string_view console;  // a text the Console must hold
};
constexpr Expected kReported = {0, ""};
constexpr Expected kRefusedNoMemory = {1, "Error code: 10012"};
constexpr Expected kAnyOutcome = {-1, ""};

// The CharMap pairs a font's load counts; none when it is refused.
std::uint64_t CharMapPairs(const std::string& font) {
  auto bytes = fontskim::image::FileBytes::InMemory(
      {reinterpret_cast<const unsigned char*>(font.data()), font.size()});
  fontskim::truetype::ClassicFont opened;
  if (fontskim::truetype::CheckFont(bytes, fontskim::platform::kMemoryAllowance, opened) != 0) {
    return 0;
  }
  std::uint64_t pairs = 0;
  fontskim::truetype::CheckCharMap(bytes, opened.tables.cmap, UINT64_MAX, pairs);
  return pairs;
}

struct WorkingMemory {
  std::size_t newPeak = 0;
  std::size_t bufferPeak = 0;
  std::size_t Sum() const { return newPeak + bufferPeak; }
};

// One whole run, untimed, for its working memory.
WorkingMemory MeasureRun(FakeFile file, Expected expected, std::string& unexpected) {
  FakePlatform platform({.arguments = {"font.ttf"}});
  platform.AddFile("font.ttf", std::move(file));
  newBytesPeak = newBytesHeld.load();
  const std::size_t before = newBytesHeld;
  auto result = fontskim::frontend::RunInProcess(platform);
  if ((expected.exitCode >= 0 && result.exitCode != expected.exitCode) ||
      result.console.find(expected.console) == std::string::npos) {
    unexpected = result.console;
  }
  // The in-memory platform's own channels are counted too: an upper bound.
  return {.newPeak = newBytesPeak - before,
          .bufferPeak = static_cast<std::size_t>(platform.peakBufferBytes())};
}

void RunFont(benchmark::State& state, const std::string& font, Expected expected) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      FakePlatform platform({.arguments = {"font.ttf"}});
      platform.AddFile("font.ttf", font);
      state.ResumeTiming();
      auto result = fontskim::frontend::RunInProcess(platform);
      state.PauseTiming();
      if ((expected.exitCode >= 0 && result.exitCode != expected.exitCode) ||
          result.console.find(expected.console) == std::string::npos) {
        state.SkipWithError(("unexpected outcome: " + result.console).c_str());
      }
    }
    state.ResumeTiming();
  }
  std::string unexpected;
  FakeFile file;
  file.bytes = font;
  FakeFile pipe = file;
  pipe.stream = true;
  const WorkingMemory asFile = MeasureRun(file, expected, unexpected);
  const WorkingMemory fromPipe = MeasureRun(pipe, expected, unexpected);
  if (!unexpected.empty()) state.SkipWithError(("unexpected outcome: " + unexpected).c_str());
  const WorkingMemory& larger = asFile.Sum() >= fromPipe.Sum() ? asFile : fromPipe;
  state.counters["file_bytes"] = static_cast<double>(font.size());
  state.counters["charmap_pairs"] = static_cast<double>(CharMapPairs(font));
  state.counters["new_peak_bytes"] = static_cast<double>(larger.newPeak);
  state.counters["buffer_peak_bytes"] = static_cast<double>(larger.bufferPeak);
  state.counters["working_bytes"] = static_cast<double>(larger.Sum());
  state.counters["working_file_bytes"] = static_cast<double>(asFile.Sum());
  state.counters["working_pipe_bytes"] = static_cast<double>(fromPipe.Sum());
}

template <auto Build, const Expected& expected>
void BM_Crafted(benchmark::State& state) {
  static const std::string font = Build();
  RunFont(state, font, expected);
}

using namespace fontskim::bench;

BENCHMARK(BM_Crafted<FullMapOneSegment, kReported>)
    ->Name("full_map/one_segment")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<FullMapManySegments, kReported>)
    ->Name("full_map/32767_segments")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<FullMapThroughGlyphArray, kReported>)
    ->Name("full_map/glyph_id_array")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<OverlappingSegments, kRefusedNoMemory>)
    ->Name("hostile/overlapping_segments")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<LongestNameWalks, kReported>)
    ->Name("post/longest_name_walks")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<MostNamedGlyphs, kReported>)
    ->Name("post/most_named_glyphs")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<MostNameRecords, kReported>)
    ->Name("name/most_records")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<LargestFile, kReported>)
    ->Name("file/650000_bytes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<OutOfOrderMap, kReported>)
    ->Name("cmap/out_of_order")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<LateOutOfOrderMap, kReported>)
    ->Name("cmap/late_out_of_order")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<ShuffledMap, kReported>)->Name("cmap/shuffled")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crafted<DeepestOverlap, kReported>)
    ->Name("cmap/deepest_overlap")
    ->Unit(benchmark::kMillisecond);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A font on disk may be refused; the figures still show what the refusal cost.
void RegisterFontsOnDisk() {
  const char* list = std::getenv("FONTSKIM_BENCH_FONTS");
  if (list == nullptr) return;
  std::stringstream paths(list);
  for (std::string path; std::getline(paths, path, ':');) {
    if (path.empty()) continue;
    benchmark::RegisterBenchmark(("file/" + path).c_str(), [font = ReadWhole(path)](
                                                               benchmark::State& state) {
      RunFont(state, font, kAnyOutcome);
    })->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterFontsOnDisk();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
