// The real fontskim binary run as a child process: exit codes, what reaches each stream, the
// banner in each locale, and a reader that goes away early.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ChildResult {
  bool exited = false;  // false: ended by a signal
  int exitCode = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

enum class StdoutTo { kFile, kClosedPipe };

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs fontskim with args and the locale given; stdout and stderr go to files of their own, or
// stdout to a pipe whose reader is already gone.
ChildResult RunBinary(const std::vector<std::string>& args, const std::string& locale = "C",
                      StdoutTo stdoutTo = StdoutTo::kFile) {
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("fontskim-run-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  const fs::path outPath = dir / "stdout";
  const fs::path errPath = dir / "stderr";

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) env.emplace_back(*e);
  }
  env.push_back("LC_ALL=" + locale);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = {FONTSKIM_BINARY};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  if (stdoutTo == StdoutTo::kClosedPipe && pipe(pipeFds) != 0) return {};

  const pid_t pid = fork();
  if (pid == 0) {
    // The program must protect itself: start it with the default SIGPIPE action.
    std::signal(SIGPIPE, SIG_DFL);
    int out = -1;
    if (stdoutTo == StdoutTo::kFile) {
      out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
      close(pipeFds[0]);
      out = pipeFds[1];
    }
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (stdoutTo == StdoutTo::kClosedPipe) {
    close(pipeFds[0]);
    close(pipeFds[1]);
  }
  ChildResult result;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
  result.exited = WIFEXITED(status);
  result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadWhole(outPath);
  result.err = ReadWhole(errPath);
  fs::remove_all(dir);
  return result;
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Columns on the screen: UTF-8 continuation bytes take none.
std::size_t Columns(const std::string& row) {
  std::size_t columns = 0;
  for (char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

const std::string kAsciiBanner =
    "+" + Repeat("=", 77) + "+\r\n" +
    "|                                FontSkim 1.02                                |\r\n"
    "|     Shows the fields that decide how Windows classifies a TrueType font     |\r\n"
    "+" +
    Repeat("=", 77) + "+\r\n";

const std::string kUtf8Banner =
    "\xE2\x95\x94" + Repeat("\xE2\x95\x90", 77) + "\xE2\x95\x97\r\n" +
    "\xE2\x95\x91                                FontSkim 1.02                                "
    "\xE2\x95\x91\r\n"
    "\xE2\x95\x91     Shows the fields that decide how Windows classifies a TrueType font     "
    "\xE2\x95\x91\r\n"
    "\xE2\x95\x9A" +
    Repeat("\xE2\x95\x90", 77) + "\xE2\x95\x9D\r\n";

const std::string kUsage =
    "   FONTSKIM requires a single argument giving the name of a file containing a\r\n"
    "TrueType font.\r\n"
    "   FONTSKIM displays the values of the fields in the font that specify\r\n"
    "attributes of the font, some of which are relevant to its classification by\r\n"
    "Windows (e.g. its weight, whether it is italic, whether it is proportional).\r\n"
    "   For each field, its offset from the beginning of the font file is also\r\n"
    "shown.\r\n"
    "   The output may be redirected to a file.\r\n";

TEST(FontskimBinary, NoArgumentShowsTheUsageOnStandardError) {
  ChildResult run = RunBinary({});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kAsciiBanner + kUsage);
  EXPECT_EQ(run.out, "");
}

TEST(FontskimBinary, AMissingFileIsReportedWithItsErrorCode) {
  const std::string missing =
      (fs::path(::testing::TempDir()) / "fontskim-no-such-font-here.ttf").string();
  ChildResult run = RunBinary({missing});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kAsciiBanner + "Can't load the font.  Error code: 2\r\nFile not found.\r\n");
  EXPECT_EQ(run.out, "");
}

TEST(FontskimBinary, RedirectedStandardOutputStaysEmptyOnEveryFailure) {
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("fontskim-fail-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string notFont = (dir / "not-a-font.ttf").string();
  std::ofstream(notFont, std::ios::binary) << std::string(400, 'x');
  const std::string directory = dir.string();

  const std::vector<std::vector<std::string>> failures = {
      {},
      {"a", "b"},
      {"?"},
      {"/?"},
      {(dir / "missing.ttf").string()},
      {(dir / "nodir" / "font.ttf").string()},
      {directory},
      {notFont},
  };
  for (const auto& args : failures) {
    ChildResult run = RunBinary(args);
    SCOPED_TRACE(args.empty() ? std::string("no argument") : args[0]);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.size(), kAsciiBanner.size());  // a message follows the banner
  }
  fs::remove_all(dir);
}

TEST(FontskimBinary, TheReportReachesARedirectedStandardOutput) {
  ChildResult run = RunBinary({FONTSKIM_SAMPLE_FONT});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, kAsciiBanner);
  EXPECT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
}

TEST(FontskimBinary, AReaderThatGoesAwayDoesNotEndTheRun) {
  ChildResult run = RunBinary({FONTSKIM_SAMPLE_FONT}, "C", StdoutTo::kClosedPipe);
  EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, kAsciiBanner);
}

TEST(FontskimBinary, TheBannerFollowsTheLocalesCharacterSet) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  std::setlocale(LC_CTYPE, "C");

  struct Case {
    const char* locale;
    const std::string& banner;
  };
  const Case cases[] = {{"C", kAsciiBanner}, {"POSIX", kAsciiBanner}, {"C.UTF-8", kUtf8Banner}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ChildResult run = RunBinary({}, c.locale);
    ASSERT_TRUE(run.exited);
    ASSERT_GE(run.err.size(), c.banner.size());
    const std::string banner = run.err.substr(0, c.banner.size());
    EXPECT_EQ(banner, c.banner);
    std::istringstream rows(banner);
    for (std::string row; std::getline(rows, row);) {
      ASSERT_EQ(row.back(), '\r');
      row.pop_back();
      EXPECT_EQ(Columns(row), 79u) << row;
    }
  }
}

}  // namespace
