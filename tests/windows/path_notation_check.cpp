// The drive notation of the Windows build: which parameters are options, and
// which directories get a "\" appended.
#include "app/command_line.h"
#include "check.h"
#include "platform/files.h"
#include "platform/path_notation.h"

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
  for (const DirCase& c : kDirCases) {
    ResetCommandLine();
    ParseCommandLine({"/s", c.given});
    CheckText(std::string("MatchDir of ") + c.given, MatchDir, c.match_dir);
    Check(std::string("no parameter error for ") + c.given, ParamErrors == 0);
  }
}

static void CheckOptions() {
  for (const OptionCase& c : kOptionCases)
    Check(std::string("\"") + c.parameter + "\" is " + (c.is_option ? "" : "no ") + "option",
          IsOptionParameter(c.parameter) == c.is_option);
  Check("separator is \\", DirectorySeparator() == '\\');
}

static void CheckCommandLines() {
  ResetCommandLine();
  ParseCommandLine({"/S", "C:\\GAME"});
  CheckText("/S C:\\GAME: OptionLetters", OptionLetters, "s");
  CheckText("/S C:\\GAME: MatchDir", MatchDir, "C:\\GAME\\");
  Check("/S C:\\GAME: ParamErrors 0", ParamErrors == 0);

  ResetCommandLine();
  ParseCommandLine({"-s", "C:\\GAME"});
  CheckText("-s C:\\GAME: MatchDir", MatchDir, "-s\\");
  Check("-s C:\\GAME: ParamErrors 2", ParamErrors == PE_SECOND_DIRECTORY);

  ResetCommandLine();
  ParseCommandLine({"/s", "/b", "C:\\GAME"});
  CheckText("/s /b C:\\GAME: OptionLetters", OptionLetters, "sb");

  ResetCommandLine();
  ParseCommandLine({"/s/b", "D:"});
  CheckText("/s/b D: takes every letter after the first /", OptionLetters, "s/b");
  Check("/s/b D: the second / is an unknown letter", ParamErrors == PE_UNKNOWN_LETTER);

  ResetCommandLine();
  ParseCommandLine({"/?"});
  Check("/? asks for help", (ParamErrors & PE_HELP) != 0);
}

static void CheckBaseNames() {
  CheckText("BaseName of C:\\GAME\\Ship.Hst", BaseName("C:\\GAME\\Ship.Hst"), "Ship.Hst");
  CheckText("BaseName of C:Ship.Hst", BaseName("C:Ship.Hst"), "Ship.Hst");
}

int main() {
  CheckDirectories();
  CheckOptions();
  CheckCommandLines();
  CheckBaseNames();
  return CheckResult();
}
