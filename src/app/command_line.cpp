// Reading the program parameters. Only "/" starts options; the first other
// parameter is the match directory. Problems are only collected here; the log
// opening reports them.
#include "app/command_line.h"

#include "platform/files.h"
#include "platform/path_notation.h"

uint16_t ParamErrors = 0;
std::string OptionLetters;
std::string MatchDir;
std::vector<std::string> ProgramParams;
bool LogEraseFailed = false;

void ResetCommandLine() {
  ParamErrors = 0;
  OptionLetters.clear();
  MatchDir.clear();
  ProgramParams.clear();
  LogEraseFailed = false;
}

static bool IsAcceptedLetter(char c) {
  return c == 'a' || c == 'b' || c == 'd' || c == 'm' || c == 's';
}

void ParseCommandLine(const std::vector<std::string>& params) {
  ProgramParams = params;
  if (params.empty()) ParamErrors |= PE_NO_PARAMETERS;

  for (const std::string& p : params)
    if (p.find('?') != std::string::npos) ParamErrors |= PE_HELP;

  for (const std::string& p : params) {
    if (IsOptionParameter(p)) {
      OptionLetters += p.substr(1);
      if (OptionLetters.size() > kMaxOptionLetters) OptionLetters.resize(kMaxOptionLetters);
    } else if (!MatchDir.empty()) {
      ParamErrors |= PE_SECOND_DIRECTORY;
    } else {
      // The directory is never cut: a shortened path would name other files.
      MatchDir = p;
    }
  }

  for (char& c : OptionLetters) {
    c = static_cast<char>(c | 0x20);
    if (!IsAcceptedLetter(c)) ParamErrors |= PE_UNKNOWN_LETTER;
  }

  if (!MatchDir.empty() && !EndsWithSeparator(MatchDir)) MatchDir += DirectorySeparator();
}

bool HasOption(char letter) { return OptionLetters.find(letter) != std::string::npos; }

void DeleteLog() {
  std::string path = MatchDir + "Riftlane.Log";
  TextFile log;
  if (!TextOpenRead(log, path)) return;
  // Neither result ends the run; a log that stays is created afresh by the
  // log opening instead of being appended to.
  TextClose(log);
  if (!FileErase(path)) LogEraseFailed = true;
}
