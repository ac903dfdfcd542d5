// Text for the operator's terminal that may hold bytes taken from a file or
// the command line (a name in a journal, a path): every control byte and
// every byte outside printable ASCII is written as \xHH, so nothing such a
// text holds can move the cursor, change the terminal's state or cut the
// line short (a NUL).
#pragma once

#include <string>

std::string PrintableText(const std::string& text);
