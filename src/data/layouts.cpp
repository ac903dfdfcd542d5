// The formats of layouts.h that are more than a field's bytes: the turn
// files' names and the log's call line.
#include "data/layouts.h"

#include "data/report.h"
#include "platform/path_notation.h"

std::string TurnFileName(int player) {
  return "Player" + NumStr(static_cast<int16_t>(player)) + ".TRN";
}

static const char kCallStart[] = "You called 'Riftlane";
static const char kCallEnd[] = "'.";

std::string EncodeCallLine(const std::vector<std::string>& given) {
  std::string call = "Riftlane";
  for (const std::string& p : given) call = CutLine(call + " " + p);
  return CutLine("You called '" + call + kCallEnd);
}

static bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the folder's name ends a parameter in text: at the start or after a
// blank or separator, followed by an optional separator and then a blank or
// the end. npos when it does not.
static size_t FolderAt(const std::string& text, const std::string& folder, size_t& end) {
  for (size_t at = text.find(folder); !folder.empty() && at != std::string::npos;
       at = text.find(folder, at + 1)) {
    if (at > 0 && text[at - 1] != ' ' && !IsSeparator(text[at - 1])) continue;
    end = at + folder.size();
    if (end < text.size() && IsSeparator(text[end])) end++;
    if (end == text.size() || text[end] == ' ') return at;
  }
  return std::string::npos;
}

// The longest tail of the folder's path (its last parts) that ends a
// parameter in text, both read with either separator; npos when none does.
static size_t FolderTailAt(const std::string& text, const std::string& folder, size_t& end) {
  std::string plain = text, path = folder;
  for (std::string* s : {&plain, &path})
    for (char& c : *s)
      if (c == '\\') c = '/';
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (size_t from = 0; from < path.size();) {
    size_t at = FolderAt(plain, path.substr(from), end);
    if (at != std::string::npos) return at;
    size_t next = path.find('/', from);
    if (next == std::string::npos) break;
    from = next + 1;
  }
  return std::string::npos;
}

bool DecodeCallLine(const std::string& line, const std::string& folder_path,
                    std::vector<std::string>& given) {
  given.clear();
  const size_t start = sizeof kCallStart - 1;
  if (line.compare(0, start, kCallStart) != 0) return false;
  std::string text = line.substr(start);
  // A line cut at 255 characters has lost its end.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, kCallEnd) == 0)
    text.resize(text.size() - 2);
  if (text.empty()) return true;
  if (text[0] != ' ') return false;
  text.erase(0, 1);
  size_t folder_end = 0;
  size_t folder_at = FolderTailAt(text, folder_path, folder_end);
  size_t dir_start = std::string::npos;
  if (folder_at != std::string::npos) {
    size_t blank = folder_at == 0 ? std::string::npos : text.rfind(' ', folder_at - 1);
    dir_start = blank == std::string::npos ? 0 : blank + 1;
  }
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = at == dir_start ? folder_end : text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    given.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

std::string OptionLettersOf(const std::vector<std::string>& given) {
  std::string letters;
  for (const std::string& p : given)
    if (IsOptionParameter(p))
      for (char c : p.substr(1)) letters += static_cast<char>(c | 0x20);
  return letters;
}
