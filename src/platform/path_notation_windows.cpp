// Windows notation: every parameter that begins with "/" carries options. A
// directory ends in "\" or in a drive mark such as "C:"; otherwise "\" is
// appended.
#include "platform/path_notation.h"

bool IsOptionParameter(const std::string& parameter) {
  return !parameter.empty() && parameter[0] == '/';
}

bool EndsWithSeparator(const std::string& directory) {
  return !directory.empty() && (directory.back() == '\\' || directory.back() == ':');
}

char DirectorySeparator() { return '\\'; }
