// The drive notation of the Windows build: which parameters are options, and
// which directories get a "\" appended.
#include "app/command_line.h"
#include "check.h"
#include "platform/files.h"
#include "platform/path_notation.h"

// Gives parameter lists to ParseCommandLine and compares the option letters, match directory and
// error flags it leaves in a RunParams; IsOptionParameter and BaseName are called directly. Tables
// supply the directory and option cases, while combinations of parameters are written out one by
// one. A RunParams is used again for call after call, so the expected values hold only if each
// parse starts afresh and keeps no letters or errors from the one before.
struct DirCase {
  const char* given;
  const char* match_dir;
};

// A directory keeps a final drive mark or backslash; anything else gets "\".
const DirCase kDirCases[] = {
    {"C:", "C:"},
    {"C:\\GAME", "C:\\GAME\\"},
    {"C:\\GAME\\", "C:\\GAME\\"},
    {"GAME", "GAME\\"},
    {"..\\GAME", "..\\GAME\\"},
    {"\\\\server\\share\\game", "\\\\server\\share\\game\\"},
    {"C:/GAME", "C:/GAME\\"},
};

struct OptionCase {
  const char* parameter;
  bool is_option;
};

// Every parameter that begins with "/" carries options on Windows, also one
// that looks like a POSIX path; "-" starts no options.
const OptionCase kOptionCases[] = {
    {"/s", true}, {"/", true}, {"/srv/game/", true}, {"-s", false}, {"s", false}, {"", false},
};

static void CheckDirectories() {
  RunParams params;
  for (const DirCase& c : kDirCases) {
    ParseCommandLine(params, {"/s", c.given});
    // "C:" must stay bare: on Windows "C:" plus a file name means the current directory of that
    // drive, while "C:\" would mean its root.
    CheckText(std::string("match_dir of ") + c.given, params.match_dir, c.match_dir);
    Check(std::string("no parameter error for ") + c.given, params.param_errors == 0);
  }
}

static void CheckOptions() {
  for (const OptionCase& c : kOptionCases)
    Check(std::string("\"") + c.parameter + "\" is " + (c.is_option ? "" : "no ") + "option",
          IsOptionParameter(c.parameter) == c.is_option);
  Check("separator is \\", DirectorySeparator() == '\\');
}

static void CheckCommandLines() {
  RunParams params;
  ParseCommandLine(params, {"/S", "C:\\GAME"});
  CheckText("/S C:\\GAME: OptionLetters", params.option_letters, "s");
  CheckText("/S C:\\GAME: match_dir", params.match_dir, "C:\\GAME\\");
  Check("/S C:\\GAME: ParamErrors 0", params.param_errors == 0);

  // "-s" is no option, so it becomes the directory "-s\". C:\GAME is then a second directory: it
  // raises the error and does not replace the first.
  ParseCommandLine(params, {"-s", "C:\\GAME"});
  CheckText("-s C:\\GAME: match_dir", params.match_dir, "-s\\");
  Check("-s C:\\GAME: ParamErrors 2", params.param_errors == PE_SECOND_DIRECTORY);

  ParseCommandLine(params, {"/s", "/b", "C:\\GAME"});
  CheckText("/s /b C:\\GAME: OptionLetters", params.option_letters, "sb");

  // Only the leading slash is removed; the inner one stays among the letters. Two separate
  // parameters, as in the case above, give "sb" without an error.
  ParseCommandLine(params, {"/s/b", "D:"});
  CheckText("/s/b D: takes every letter after the first /", params.option_letters, "s/b");
  Check("/s/b D: the second / is an unknown letter", params.param_errors == PE_UNKNOWN_LETTER);

  ParseCommandLine(params, {"/?"});
  // Tests the help bit alone, so other error bits may be set as well.
  Check("/? asks for help", (params.param_errors & PE_HELP) != 0);
}

static void CheckBaseNames() {
  CheckText("BaseName of C:\\GAME\\Ship.Hst", BaseName("C:\\GAME\\Ship.Hst"), "Ship.Hst");
  // There is no backslash here, so the drive colon has to end the directory part.
  CheckText("BaseName of C:Ship.Hst", BaseName("C:Ship.Hst"), "Ship.Hst");
}

int main() {
  CheckDirectories();
  CheckOptions();
  CheckCommandLines();
  CheckBaseNames();
  return CheckResult();
}
