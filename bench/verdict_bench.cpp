// The family rule's cost a face, over 100 faces and over 100,000: the rule keeps every face of
// the run and answers at the end, so a step that compared each face with those before it would
// make the large run's cost a face grow with the run. Verdict: the 100,000 faces' cost a face is
// at most 2 x the 100 faces'.
//
// The faces are those of a system's font folder, modelled: 100 faces of 20 families in five
// styles (two of them clashing: "Regular" and "Medium" with the same bits), each face then
// repeated in 1,000 folders, as fonts are copied between packages, to make 100,000. Each run adds
// every face, then writes the family findings as JSON lines.
//
//   verdict_bench     prints the cost a face of each run and the verdict; exit code 1 when the
//                     verdict fails

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "report/family_rule.h"
#include "report/verdict_output.h"
#include "truetype/classification.h"

namespace {

using fontskim::report::FamilyRule;
using fontskim::truetype::Classification;

constexpr std::size_t kBaseFaces = 100;

void SetName(Classification& c, std::uint16_t id, const std::string& ascii) {
  c.names[id].units.assign(ascii.begin(), ascii.end());
  c.names[id].found = true;
}

std::vector<Classification> BaseFaces() {
  const char* const styles[] = {"Regular", "Italic", "Bold", "Bold Italic", "Medium"};
  const std::uint16_t bits[] = {0x0040, 0x0001, 0x0020, 0x0021, 0x0000};
  std::vector<Classification> faces(kBaseFaces);
  for (std::size_t i = 0; i < kBaseFaces; ++i) {
    const std::size_t family = i / 5;
    const std::size_t style = i % 5;
    const std::string name = "Family Number " + std::to_string(family);
    SetName(faces[i], 1, name);
    SetName(faces[i], 4, name + " " + styles[style]);
    // Medium of the first two families keeps the regular bits: their clash.
    faces[i].fsSelection.value = family < 2 && style == 4 ? 0x0040 : bits[style];
    faces[i].stoppedAt = fontskim::truetype::Step::kComplete;
  }
  return faces;
}

// The seconds one run over faces × repeats takes, the best of rounds.
double BestRun(const std::vector<Classification>& faces, std::size_t repeats, int rounds) {
  std::vector<std::string> files;
  for (std::size_t r = 0; r < repeats; ++r) {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      files.push_back("/usr/share/fonts/package" + std::to_string(r) + "/face" + std::to_string(i) +
                      ".ttf");
    }
  }
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    fontskim::platform::FakePlatform platform;
    const auto start = std::chrono::steady_clock::now();
    FamilyRule rule;
    for (std::size_t n = 0; n < files.size(); ++n) {
      rule.AddFace({files[n], 0, {}}, faces[n % faces.size()]);
    }
    fontskim::report::WriteFamilyJson(platform, rule.Clashes());
    platform.FlushReport();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, seconds);
  }
  return best;
}

}  // namespace

int main() {
  const std::vector<Classification> faces = BaseFaces();
  const double small = BestRun(faces, 1, 2000) / kBaseFaces;
  const double large = BestRun(faces, 1000, 5) / (kBaseFaces * 1000);
  const double ratio = large / small;
  std::printf("family rule, 100 faces:     %8.1f ns a face\n", small * 1e9);
  std::printf("family rule, 100,000 faces: %8.1f ns a face\n", large * 1e9);
  const bool holds = ratio <= 2.0;
  std::printf("verdict: %.2f x the cost a face of 100 (at most 2): %s\n", ratio,
              holds ? "holds" : "FAILS");
  return holds ? 0 : 1;
}
