/*
 * Runs the program in process on a default fake platform and expects exit code 1 with an empty
 * report.
 */
#include <gtest/gtest.h>

#include "platform/fake_platform.h"

namespace fontskim {
namespace {

TEST(Smoke, NoArgumentShowsUsage) {
  platform::FakePlatform platform;
  auto result = platform::RunInProcess(platform);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.report, "");
}

}  // namespace
}  // namespace fontskim
