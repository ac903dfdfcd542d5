// Reading the program parameters. Only "/" starts options; the first other
// parameter is the match directory. Problems are only collected here; the log
// opening reports them.
#include "app/command_line.h"

#include "platform/files.h"
#include "platform/path_notation.h"

static bool IsAcceptedLetter(char c) {
  return c == 'a' || c == 'b' || c == 'd' || c == 'm' || c == 's';
}

void ParseCommandLine(RunParams& params, const std::vector<std::string>& given) {
  params = RunParams();
  params.given = given;
  if (given.empty()) params.param_errors |= PE_NO_PARAMETERS;

  for (const std::string& p : given)
    if (p.find('?') != std::string::npos) params.param_errors |= PE_HELP;

  for (const std::string& p : given) {
    if (IsOptionParameter(p)) {
      params.option_letters += p.substr(1);
      if (params.option_letters.size() > kMaxOptionLetters)
        params.option_letters.resize(kMaxOptionLetters);
    } else if (!params.match_dir.empty()) {
      params.param_errors |= PE_SECOND_DIRECTORY;
    } else {
      // The directory is never cut: a shortened path would name other files.
      params.match_dir = p;
    }
  }

  for (char& c : params.option_letters) {
    c = static_cast<char>(c | 0x20);
    if (!IsAcceptedLetter(c)) params.param_errors |= PE_UNKNOWN_LETTER;
  }

  if (!params.match_dir.empty() && !EndsWithSeparator(params.match_dir))
    params.match_dir += DirectorySeparator();
}

bool HasOption(const RunParams& params, char letter) {
  return params.option_letters.find(letter) != std::string::npos;
}

OperatorRequest FindOperatorRequest(const std::vector<std::string>& given) {
  for (const std::string& p : given) {
    if (p == "--help") return REQUEST_USAGE;
    if (p == "--version") return REQUEST_VERSION;
  }
  return REQUEST_NONE;
}
