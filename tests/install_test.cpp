// What cmake --install puts in place: the two programs and the man page,
// which renders and lists every error code with the program's own message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/error_codes.h"
#include "data/turn_files.h"
#include "support/match_builder.h"
#include "support/program_runner.h"

namespace {

bool IsExecutable(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

// The page's text with font changes removed and roff's escapes resolved.
std::string PlainPage() {
  std::string roff = ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane.1"), plain;
  for (size_t i = 0; i < roff.size(); i++) {
    if (roff[i] == '\\' && i + 1 < roff.size()) {
      char next = roff[i + 1];
      if (next == 'f' && i + 2 < roff.size()) {
        i += 2;
        continue;
      }
      if (next == '-') plain.push_back('-');
      if (next == 'e') plain.push_back('\\');
      i++;
      continue;
    }
    plain.push_back(roff[i]);
  }
  return plain;
}

}  // namespace

TEST(Install, ProgramsAndManPageInTheirPlaces) {
  std::string prefix = MakeTempDir();
  ProgramResult install = RunProgram(RIFTLANE_CMAKE, {"--install", RIFTLANE_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  std::string bin = prefix + RIFTLANE_INSTALL_BINDIR + "/";
  std::string page = prefix + RIFTLANE_INSTALL_MANDIR + "/man1/riftlane.1";
  EXPECT_TRUE(IsExecutable(bin + "riftlane"));
  EXPECT_TRUE(IsExecutable(bin + "riftlane-show"));
  EXPECT_EQ(ReadText(page), ReadText(std::string(RIFTLANE_SOURCE_DIR) + "/man/riftlane.1"));
  ProgramResult help = RunProgram(bin + "riftlane-show", {"--help"});
  EXPECT_EQ(help.exit_code, 0);

  if (RunProgram("sh", {"-c", "command -v man"}).exit_code != 0) {
    RemoveTree(prefix);
    GTEST_SKIP() << "man is not installed here: the page was installed but not rendered";
  }
  setenv("MANWIDTH", "80", 1);
  ProgramResult shown = RunProgram("man", {"--warnings", "-l", page});
  unsetenv("MANWIDTH");
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_EQ(shown.err, "");  // no roff warnings
  for (const char* heading : {"NAME", "SYNOPSIS", "OPTIONS", "FILES", "EXIT STATUS", "EXAMPLES"})
    EXPECT_NE(std::find(shown.out_lines.begin(), shown.out_lines.end(), heading), shown.out_lines.end())
        << heading;
  RemoveTree(prefix);
}

// Every code of the error table appears in the page with its message as the
// program shows it, so the page cannot drift from the table.
TEST(Install, ManPageListsEveryErrorMessage) {
  std::string page = PlainPage();
  TurnFileName = "PlayerN.TRN";
  int listed = 0;
  for (int code = 1; code <= 254; code++) {
    std::string message = ErrorMessage(static_cast<int16_t>(code));
    if (message == "Error " + std::to_string(code) + ": This error is not documented.") continue;
    listed++;
    EXPECT_NE(page.find(".B " + std::to_string(code) + "\n" + message), std::string::npos)
        << code << ": " << message;
  }
  EXPECT_GT(listed, 40);
  EXPECT_NE(page.find(".B 255\n"), std::string::npos);
  TurnFileName.clear();
}
