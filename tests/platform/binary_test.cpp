// The real fontskim binary run as a child process: exit codes, what reaches each stream, the
// banner and the names in each locale, a reader that goes away early, a standard output that
// cannot be written, and a font read from a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "font_builder/font_builder.h"

namespace {

namespace fs = std::filesystem;

// The defaults are also what RunBinary returns when the pipe, the fork or the wait fails, so a
// test that asserts exited stops there too. exitCode stays -1 unless the child exited, and signal
// stays 0 unless one ended it.
struct ChildResult {
  bool exited = false;  // false: ended by a signal
  int exitCode = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

enum class StdoutTo { kFile, kClosedPipe };

// An empty file and a missing one both give an empty string. RunBinary relies on this for a closed
// pipe, where no stdout file is ever made.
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
  // The process id and the test's name keep tests running in parallel out of each other's files.
  // Several runs within one test use the same directory in turn, each removing it after reading
  // the results.
  const fs::path dir = fs::path(::testing::TempDir()) /
                       ("fontskim-run-" + std::to_string(getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  const fs::path outPath = dir / "stdout";
  const fs::path errPath = dir / "stderr";

  std::vector<std::string> env;
  // Drops LC_* as well as LANG and LANGUAGE, so that the LC_ALL added below is the only locale
  // setting the child sees, whatever the tester's own environment holds.
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) env.emplace_back(*e);
  }
  env.push_back("LC_ALL=" + locale);
  // These pointers lead into the strings of env, which therefore must not change from here on;
  // adding to it could move them. execve needs the null pointer at the end, here and in argv.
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

  // The arguments, environment and paths are all built before the fork, so the child allocates
  // nothing on its way to execve.
  const pid_t pid = fork();
  if (pid == 0) {
    // The program must protect itself: start it with the default SIGPIPE action.
    std::signal(SIGPIPE, SIG_DFL);
    int out = -1;
    if (stdoutTo == StdoutTo::kFile) {
      out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
      // The child's own copy of the read end has to go as well, or the program would count as a
      // reader of its own pipe and its writes would not fail.
      close(pipeFds[0]);
      out = pipeFds[1];
    }
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The codes 126 and 127 mean the program never started; no test expects them, so they show up
    // as failures. _exit leaves out the exit handlers and buffered output that the child copied
    // from the test process.
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent gives up both ends: as long as it held the read end, the child's writes would still
  // have a reader.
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
  // The files are complete only once the child has ended, so they are read after the wait and
  // before the directory is removed.
  result.out = ReadWhole(outPath);
  result.err = ReadWhole(errPath);
  fs::remove_all(dir);
  return result;
}

// Takes a string and not a char because a box-drawing character is three bytes in UTF-8.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Columns on the screen: UTF-8 continuation bytes take none.
std::size_t Columns(const std::string& row) {
  std::size_t columns = 0;
  // A continuation byte has 10 as its top two bits. Of E2 95 94 only E2 counts, since 95 and 94
  // both give 80 under the mask, so the three bytes make one column.
  for (char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// Each row is 79 columns, 77 between two border characters, and ends in CR LF.
const std::string kAsciiBanner =
    "+" + Repeat("=", 77) + "+\r\n" +
    "|                                FontSkim 1.02                                |\r\n"
    "|     Shows the fields that decide how Windows classifies a TrueType font     |\r\n"
    "+" +
    Repeat("=", 77) + "+\r\n";

// The same text and width as the ASCII banner, but every border character takes three bytes, so
// the rows' lengths in bytes differ from their columns.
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

// The usage counts as an error here, with exit code 1 and nothing on standard output; asked for
// with --help, the same text goes to standard output with code 0.
TEST(FontskimBinary, NoArgumentShowsTheUsageOnStandardError) {
  ChildResult run = RunBinary({});
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kAsciiBanner + kUsage);
  EXPECT_EQ(run.out, "");
}

TEST(FontskimBinary, HelpAndVersionAnswerOnStandardOutput) {
  const std::pair<std::string, std::string> cases[] = {
      {"--help",
       kUsage + "\r\n"
                "Usage: fontskim FILE\r\n"
                "       fontskim [--any-font] [--json] [--check] [--] FILE...\r\n"
                "  --any-font  report any TrueType, OpenType or web font, collection or folder\r\n"
                "  --json      write each font face as one line of JSON on standard output\r\n"
                "  --check     also say where style bits, weight, names and angle disagree\r\n"},
      {"--version", "fontskim 1.02\r\nCopyright (C) the fontskim developers. MIT licence.\r\n"}};
  for (const auto& [option, answer] : cases) {
    ChildResult run = RunBinary({option});
    SCOPED_TRACE(option);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, kAsciiBanner);
    EXPECT_EQ(run.out, answer);
  }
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
  // The temporary stream closes at the end of this statement, so the bytes are on file before any
  // child opens it.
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
    // The first entry has no arguments, so args[0] may not be read for it.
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

// A write to a pipe without a reader raises SIGPIPE, whose default action, set by RunBinary, would
// end the child and leave exited false. Exit code 0 shows that a lost reader is not treated as a
// failed write.
TEST(FontskimBinary, AReaderThatGoesAwayDoesNotEndTheRun) {
  ChildResult run = RunBinary({FONTSKIM_SAMPLE_FONT}, "C", StdoutTo::kClosedPipe);
  EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, kAsciiBanner);
}

// The locale is read from the variables' text: installed or not makes no difference.
TEST(FontskimBinary, TheBannerAndTheNamesFollowTheLocalesCharacterSet) {
  const fs::path font =
      fs::path(::testing::TempDir()) / ("fontskim-names-" + std::to_string(getpid()) + ".ttf");
  {
    fontskim::testing::FontBuilder builder = fontskim::testing::StandardFont();
    // The twelve units include a control character and a surrogate pair, D83D DE00, the last
    // standing for one character beyond 16 bits.
    fontskim::testing::Bytes family;
    // "Łódź It’s", an ESC, U+1F600
    for (unsigned unit : {0x0141u, 0x00F3u, 0x0064u, 0x017Au, 0x0020u, 0x0049u, 0x0074u, 0x2019u,
                          0x0073u, 0x001Bu, 0xD83Du, 0xDE00u}) {
      family.U16(unit);
    }
    builder.Set("name", fontskim::testing::NameTable({{1, family}}));
    std::ofstream(font, std::ios::binary) << builder.Build();
  }
  // The ESC becomes a question mark and the surrogate pair a single four-byte character. The
  // literal is split before the d because d is a hex digit and would otherwise be taken into the
  // escape \xB3.
  const std::string utf8Name =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA It\xE2\x80\x99s?\xF0\x9F\x98\x80";
  // Outside UTF-8 only U+00F3 survives beyond ASCII, as the single byte F3. The others become one
  // question mark each, and so does the surrogate pair as a whole: twelve units give eleven
  // characters.
  const std::string otherName =
      "?\xF3"
      "d? It?s??";

  struct Case {
    const char* locale;
    bool utf8;
  };
  // Only the character set part decides: utf8 without the hyphen counts, and so does UTF-8
  // followed by a modifier such as @euro, even for a language that does not exist.
  const Case cases[] = {{"C", false},      {"POSIX", false},     {"de_DE.ISO-8859-1", false},
                        {"C.UTF-8", true}, {"en_US.utf8", true}, {"xx_YY.UTF-8@euro", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const std::string& banner = c.utf8 ? kUtf8Banner : kAsciiBanner;
    ChildResult run = RunBinary({font.string()}, c.locale);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, banner);
    std::istringstream rows(banner);
    for (std::string row; std::getline(rows, row);) {
      // getline removes the LF but leaves the CR, which has to go before the columns are counted.
      ASSERT_EQ(row.back(), '\r');
      row.pop_back();
      EXPECT_EQ(Columns(row), 79u) << row;
    }
    std::istringstream lines(run.out);
    // The family name is on the report's second line; the first is read only to get past it.
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(second, "Font family name: " + (c.utf8 ? utf8Name : otherName) + "\r");
  }
  fs::remove(font);
}

// ---- through the shell ----------------------------------------------------------------------

// A directory of the test's own, holding the sample font and whatever the script writes.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("fontskim-sh-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a broken-off run with the same process id and test name may have left, since
    // copy_file fails if its target exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(FONTSKIM_SAMPLE_FONT, dir_ / "sample.ttf");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the bash script in the directory with $FONTSKIM set, LC_ALL=C and the default SIGPIPE
  // action; standard error goes to the file err.
  ChildResult Run(const std::string& script) {
    // The script stands between single quotes, so the outer shell leaves $FONTSKIM and PIPESTATUS
    // for bash to expand. For the same reason a script must not contain a single quote itself. As
    // err is opened after the cd, it lands in the test's directory.
    const std::string command = "cd '" + dir_.string() + "' && FONTSKIM='" + FONTSKIM_BINARY +
                                "' LC_ALL=C bash -c '" + script + "' 2>err";
    // This is the status of the shell, not directly that of the program, and signal is not filled
    // in. A script that pipes the program's output has to exit with PIPESTATUS[0], or the status
    // would be that of the pipeline's last command.
    const int status = std::system(command.c_str());
    ChildResult result;
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.err = ReadWhole(dir_ / "err");
    // The script itself has to write out. One that does not gets an empty result, or the file left
    // by an earlier Run in the same test.
    if (fs::exists(dir_ / "out")) result.out = ReadWhole(dir_ / "out");
    return result;
  }

  std::string Report() { return RunBinary({(dir_ / "sample.ttf").string()}).out; }

  fs::path dir_;
};

TEST_F(Shell, AFailedReportWriteIsReportedAtTheStop) {
  struct Case {
    const char* command;
    const char* shown;  // the error line and its message
  };
  // /dev/full refuses writes for lack of space. Writing beyond a ulimit raises SIGXFSZ, which
  // kills by default, so a normal exit shows that the program handled it. The ulimit is set inside
  // the pipeline's first part and does not reach cat.
  const Case cases[] = {
      {"\"$FONTSKIM\" sample.ttf >/dev/full",
       "Can\x27t write the report.  Error code: 101\r\nDisk write error (the disk is full).\r\n"},
      // A file-size limit is a full disk, not a kill; standard error reaches its file through
      // cat, outside the limit.
      {"{ ulimit -f 0; \"$FONTSKIM\" sample.ttf >out; } 2>&1 | cat >&2; exit ${PIPESTATUS[0]}",
       "Can\x27t write the report.  Error code: 101\r\nDisk write error (the disk is full).\r\n"},
      // A closed standard output is not replaced: the writes fail on an invalid handle.
      {"\"$FONTSKIM\" sample.ttf >&-",
       "Can\x27t write the report.  Error code: 6\r\nInvalid file handle.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ChildResult run = Run(c.command);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    // Comparing the whole text also shows that the error is reported once, with nothing after it.
    EXPECT_EQ(run.err, kAsciiBanner + c.shown);
  }
}

// The usage goes to standard error, so the closed output is never needed; code 1 comes from the
// missing argument, and no write error is added.
TEST_F(Shell, AClosedStandardOutputWithoutAReportHasNothingToReport) {
  ChildResult run = Run("\"$FONTSKIM\" >&-");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kAsciiBanner + kUsage);
}

TEST_F(Shell, AReaderThatTakesOneByteIsNoFailure) {
  // head leaves after one byte, and PIPESTATUS[0] picks the program's exit code instead of head's.
  ChildResult run = Run("\"$FONTSKIM\" sample.ttf | head -c1 >out; exit ${PIPESTATUS[0]}");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, kAsciiBanner);
  EXPECT_EQ(run.out, Report().substr(0, 1));
}

TEST_F(Shell, AFontFromAPipeGivesTheReportOfTheFile) {
  // The reference run also names /dev/stdin, so that the file name in the report is the same and
  // the outputs can be compared whole.
  ChildResult file = Run("\"$FONTSKIM\" /dev/stdin <sample.ttf >out");
  ASSERT_EQ(file.exitCode, 0) << file.err;
  for (const char* script : {"cat sample.ttf | \"$FONTSKIM\" /dev/stdin >out",
                             "\"$FONTSKIM\" /dev/stdin < <(cat sample.ttf) >out"}) {
    SCOPED_TRACE(script);
    ChildResult pipe = Run(script);
    EXPECT_EQ(pipe.exitCode, 0);
    EXPECT_EQ(pipe.err, file.err);
    EXPECT_EQ(pipe.out, file.out);
  }
}

TEST_F(Shell, APipeIsReadUpTo650000Bytes) {
  const std::string tooLarge = kAsciiBanner +
                               "Can\x27t load the font.  Error code: 10002\r\n"
                               "The file is too large for FONTSKIM to process.\r\n";
  // The number of zeros that brings the font to exactly 650'000 bytes.
  const auto pad = std::to_string(650'000 - fs::file_size(dir_ / "sample.ttf"));
  // The font, then zeros up to the largest size: it loads.
  ChildResult atLimit =
      Run("{ cat sample.ttf; head -c " + pad + " /dev/zero; } | \"$FONTSKIM\" /dev/stdin >out");
  EXPECT_EQ(atLimit.exitCode, 0) << atLimit.err;
  EXPECT_EQ(atLimit.err, kAsciiBanner);
  // The echo adds one newline, making 650'001 bytes, the smallest input that is too large.
  ChildResult over = Run("{ cat sample.ttf; head -c " + pad +
                         " /dev/zero; echo; } | \"$FONTSKIM\" /dev/stdin >out");
  EXPECT_EQ(over.exitCode, 1);
  EXPECT_EQ(over.err, tooLarge);
  EXPECT_EQ(over.out, "");
  // This input never ends, so the run finishes only because reading stops at the limit.
  ChildResult zero = Run("\"$FONTSKIM\" /dev/zero >out");
  EXPECT_EQ(zero.exitCode, 1);
  EXPECT_EQ(zero.err, tooLarge);
  // One byte over the largest size is read, and no more: the rest stays in the pipe.
  ChildResult rest =
      Run("head -c 700000 /dev/zero | { \"$FONTSKIM\" /dev/stdin >/dev/null 2>&1; wc -c >out; }");
  EXPECT_EQ(rest.exitCode, 0);
  // 700'000 - 650'001 = 49'999 bytes are left for wc, whose exit code is the one checked above.
  EXPECT_EQ(rest.out, "49999\n");
}

TEST_F(Shell, AnEmptyPipeIsAnEmptyFile) {
  const std::string notTrueType = kAsciiBanner +
                                  "Can\x27t load the font.  Error code: 10005\r\n"
                                  "The file doesn\x27t contain a TrueType font.\r\n";
  // An empty regular file, a pipe closed without a byte and /dev/null must all get past the
  // reading and fail only at the TrueType check, with 10005 and not a read error.
  for (const char* script : {": >empty; \"$FONTSKIM\" empty", ": | \"$FONTSKIM\" /dev/stdin",
                             "\"$FONTSKIM\" /dev/null"}) {
    SCOPED_TRACE(script);
    ChildResult run = Run(script);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, notTrueType);
  }
}

TEST_F(Shell, AFileReceivesTheWholeReport) {
  ChildResult run = Run("\"$FONTSKIM\" sample.ttf >out");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, kAsciiBanner);
  EXPECT_EQ(run.out.substr(0, 28), "File name:        SAMPLE.TTF");
  // The report's last line: finding it at the very end shows that no buffered output was lost when
  // the program exited.
  const std::string last = "[00000350] \x27post\x27 table \x27isFixedPitch\x27: false\r\n";
  // Without this check a shorter output would make the subtraction below wrap around, and substr
  // would throw.
  ASSERT_GE(run.out.size(), last.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

// "-" is standard input read as a pipe, whatever it is; a second "-" finds it at its end.
TEST_F(Shell, DashIsStandardInput) {
  const std::string notAFont =
      "-: Can\x27t load the font.  Error code: 10005\n-: The file doesn\x27t contain a TrueType "
      "font.\n";
  struct Case {
    const char* script;
    int exitCode;
    const char* err;
  };
  const Case cases[] = {
      {"\"$FONTSKIM\" --any-font - <sample.ttf >out", 0, ""},
      {"cat sample.ttf | \"$FONTSKIM\" --any-font - >out", 0, ""},
      {"\"$FONTSKIM\" --any-font - - <sample.ttf >out", 1, notAFont.c_str()},
      {"\"$FONTSKIM\" --any-font - <&- >out", 1, "-: Can\x27t load the font.  Error code: 162\n"},
  };
  for (const Case& c : cases) {
    ChildResult run = Run(c.script);
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    if (c.exitCode == 0) {
      EXPECT_EQ(run.out.substr(0, 20), "File name:        -\n");
    }
  }
  // A file of that name is "./-".
  ChildResult named = Run("cp sample.ttf ./- && \"$FONTSKIM\" --any-font ./- </dev/null >out");
  EXPECT_EQ(named.exitCode, 0);
  EXPECT_EQ(named.out.substr(0, 22), "File name:        ./-\n");
}

// A directory: its regular files in byte order, depth first; links, pipes and files that are no
// font passed over without a line, nothing waited on and nothing followed in a loop.
TEST_F(Shell, ADirectoryIsReadAsTheFilesUnderIt) {
  ChildResult run =
      Run("mkdir -p d/sub/deeper d/empty && cp sample.ttf d/b.ttf && cp sample.ttf d/B.ttf && "
          "cp sample.ttf d/sub/deeper/x.ttf && cp sample.ttf d/t.ttf && echo notes >d/notes.txt && "
          "ln -s b.ttf d/link.ttf && ln -s ../d d/sub/up && ln -s loop d/loop && mkfifo d/fifo && "
          "\"$FONTSKIM\" --any-font d/ | grep \"^File name\" >out");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "File name:        d/B.ttf\nFile name:        d/b.ttf\n"
            "File name:        d/sub/deeper/x.ttf\nFile name:        d/t.ttf\n");
  // Named as FILEs, a link is followed, and a loop of links is a path that is not found.
  ChildResult named =
      Run("mkdir e && cp sample.ttf e/a.ttf && ln -s e alias && ln -s loop loop && "
          "\"$FONTSKIM\" --json alias loop | cut -c1-28 >out; exit ${PIPESTATUS[0]}");
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_EQ(named.out, "{\"file\":\"alias/a.ttf\",\"index\n{\"file\":\"loop\",\"error\":{\"cod\n");
}

// No crash and no hang on a large tree, or one deeper than any path the host opens: the
// directory that cannot be reached gives its error, and the run goes on.
TEST_F(Shell, ALargeOrDeepTreeIsWalkedToItsEnd) {
  ChildResult large = Run(
      "mkdir big && for d in $(seq 100); do mkdir big/$d && (cd big/$d && seq 1000 | xargs touch); "
      "done && cp sample.ttf big/50/font.ttf && "
      "\"$FONTSKIM\" --any-font big | grep \"^File name\" >out");
  EXPECT_EQ(large.exitCode, 0);
  EXPECT_EQ(large.err, "");
  EXPECT_EQ(large.out, "File name:        big/50/font.ttf\n");
  ChildResult deep =
      Run("mkdir deep && (cd deep && for i in $(seq 500); do mkdir dddddddddd && cd dddddddddd || "
          "exit; done) && \"$FONTSKIM\" --any-font deep >out");
  EXPECT_EQ(deep.exitCode, 1);
  EXPECT_NE(deep.err.find("dddddddddd: Can\x27t load the font.  Error code: 3\n"),
            std::string::npos)
      << deep.err.substr(0, 200);
}

}  // namespace
