// POSIX notation: "/" alone or "/letters" are options; a parameter holding a
// second "/" is an absolute directory. Directories end in "/".
#include "platform/path_notation.h"

bool IsOptionParameter(const std::string& parameter) {
  if (parameter.empty() || parameter[0] != '/') return false;
  return parameter.find('/', 1) == std::string::npos;
}

bool EndsWithSeparator(const std::string& directory) {
  return !directory.empty() && directory.back() == '/';
}

char DirectorySeparator() { return '/'; }
