// How a match directory is written on this platform: which parameters are
// options rather than a path, and the separator that ends a directory.
#pragma once

#include <string>

// True when a program parameter that begins with "/" carries option letters.
bool IsOptionParameter(const std::string& parameter);

// True when the directory text already ends in a separator (or drive mark).
bool EndsWithSeparator(const std::string& directory);

// The separator appended to a directory that lacks one.
char DirectorySeparator();
