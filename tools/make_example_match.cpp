// make-example-match: writes the example match of the demo into a folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "example_match.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: make-example-match <folder>\n"
        "Writes the example match of the Riftlane demo (Ship.Hst, XYPlan.Dat, BData.Hst,\n"
        "Wormhole.Ori, Player1.TRN, Player4.TRN, Player7.TRN) into an existing folder.\n"
        "Exit codes: 0 written, 1 a file could not be written, 2 usage.\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make-example-match <folder>\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (!WriteExampleMatch(dir)) {
    std::fprintf(stderr, "make-example-match: cannot write the match files into '%s'\n",
                 dir.c_str());
    return 1;
  }
  return 0;
}
