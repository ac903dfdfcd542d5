// Text bound for the operator's terminal: bytes taken from files and the
// command line reach it as \xHH unless they are printable ASCII.
#include <gtest/gtest.h>

#include <string>

#include "app/printable_text.h"

namespace {

TEST(PrintableText, EveryByteOutsidePrintableAsciiIsWrittenAsItsCode) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    const char* printed;
  } cases[] = {
      {"Ship.Hst", "Ship.Hst"},
      {" ~!\\'", " ~!\\'"},  // the ends of the printable range, the backslash as it is
      {"a\x1b[2Jb", "a\\x1B[2Jb"},
      {"cut\0here"s, "cut\\x00here"},
      {"\r\n\t\x7f", "\\x0D\\x0A\\x09\\x7F"},
      {"caf\xc3\xa9", "caf\\xC3\\xA9"},
      {"\x9b"
       "31m",
       "\\x9B31m"},  // the one-byte control sequence introducer
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.printed) << c.printed;
}

}  // namespace
