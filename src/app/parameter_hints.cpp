// Hints for mistyped command lines, found again from the parameters as
// given: the reading itself only collects the error bits.
#include "app/parameter_hints.h"

#include "app/command_line.h"
#include "data/run_error.h"
#include "platform/path_notation.h"

static const char kLetters[] = "a, b, d, m and s";
static const char kHelp[] = "for help: riftlane --help";

static bool IsAcceptedLetter(char c) {
  c = static_cast<char>(c | 0x20);
  return c == 'a' || c == 'b' || c == 'd' || c == 'm' || c == 's';
}

static std::string Named(const std::string& parameter) { return "parameter '" + parameter + "': "; }

// The letters of an option parameter that are no option, quoted, e.g. 't', 'c'.
static std::string UnknownLetters(const std::string& parameter, size_t& count) {
  std::string letters;
  count = 0;
  for (size_t i = 1; i < parameter.size(); i++) {
    if (IsAcceptedLetter(parameter[i])) continue;
    letters += (count++ ? ", '" : "'") + parameter.substr(i, 1) + "'";
  }
  return letters;
}

// The first option parameter that holds a letter the reading refused (within
// the letters it kept).
static std::string UnknownLetterHint(const RunParams& params) {
  size_t kept = 0;
  for (const std::string& p : params.given) {
    if (!IsOptionParameter(p) || kept >= kMaxOptionLetters) continue;
    std::string within = p.substr(0, 1 + kMaxOptionLetters - kept);
    kept += p.size() - 1;
    size_t count;
    std::string letters = UnknownLetters(within, count);
    if (count == 0) continue;
    // Without any directory, a word after "/" was most likely a directory in
    // the root that lacks its final separator (one wrong letter, a typo).
    if (params.match_dir.empty() && DirectorySeparator() == '/' && count > 1)
      return Named(p) + "taken as option letters; a directory in the root is written '" + p + "/'";
    return Named(p) + letters + (count == 1 ? " is no option letter" : " are no option letters") +
           "; the letters are " + kLetters;
  }
  return "";
}

// A parameter that begins with "-" and was read as a directory.
static std::string DashHint(const std::string& p) {
  bool letters = p.size() > 1;
  for (size_t i = 1; i < p.size(); i++) letters = letters && IsAcceptedLetter(p[i]);
  if (letters) return Named(p) + "options start with '/': /" + p.substr(1);
  return Named(p) + "options start with '/'; " + kHelp;
}

// The first two parameters that were no options: the directory and the one
// that was dropped. An option written with "-" explains both.
static std::string SecondDirectoryHint(const RunParams& params) {
  std::string first;
  for (const std::string& p : params.given) {
    if (IsOptionParameter(p)) continue;
    if (first.empty()) {
      first = p;
      if (p[0] == '-') return DashHint(p);
      continue;
    }
    if (p[0] == '-') return DashHint(p);
    return Named(p) + "a second directory after '" + first +
           "'; one directory per run, in quotes when it holds blanks";
  }
  return "";
}

// A file error that the directory explains: it was an option written with
// "-" (its path names nothing meant), or none was given and the current folder
// was used (the path and reason stay, as the folder may well hold a match).
static std::string DirectoryHint(const RunParams& params, const RunError& error) {
  for (const std::string& p : params.given) {
    if (IsOptionParameter(p)) continue;
    return p[0] == '-' ? DashHint(p) : "";
  }
  if (params.given.empty()) return "";
  std::string detail;
  if (!error.path.empty()) detail = error.path + ": ";
  if (!error.reason.empty()) detail += error.reason + "; ";
  return detail + "no directory given, so the current folder was used; e.g. riftlane /s /srv/game/";
}

std::string ParameterHint(const RunParams& params, const RunError& error) {
  switch (error.code) {
    case E_UNKNOWN_SWITCH: return UnknownLetterHint(params);
    case E_SECOND_DIRECTORY: return SecondDirectoryHint(params);
    case E_PARAMETERS: return UnknownLetterHint(params) + "; " + SecondDirectoryHint(params);
    case E_NOTHING_TO_DO:
      return std::string("no parameters; e.g. riftlane /s /srv/game/; ") + kHelp;
    default: return error.code >= E_SHIP_OPEN ? DirectoryHint(params, error) : "";
  }
}
