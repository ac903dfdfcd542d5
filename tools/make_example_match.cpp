// riftlane-make-example: writes the example match of the demo into a folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "example_match.h"
#include "platform/path_notation.h"

// Turns the folder argument into a prefix ending in a separator, makes the folder when needed, and
// hands the prefix to WriteExampleMatch. The folder has to exist first, because opening an output
// file does not create its parent folders.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "Usage: riftlane-make-example <folder>\n"
        "Writes the example match of the Riftlane demo (Ship.Hst, XYPlan.Dat, BData.Hst,\n"
        "Wormhole.Ori, Player1.TRN, Player4.TRN, Player7.TRN) into a folder, made when\n"
        "it is missing.\n"
        "Exit codes: 0 written, 1 a file could not be written, 2 usage.\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "Usage: riftlane-make-example <folder>\n");
    return 2;
  }
  // The folder as Riftlane writes it, with this platform's separator.
  std::string dir = argv[1];
  // An empty argument stays empty, so the files land in the current folder; a separator added to
  // it would name the root on POSIX systems.
  if (!dir.empty() && !EndsWithSeparator(dir)) dir += DirectorySeparator();
  std::error_code made;
  // With an error_code, failures are reported through made instead of an exception. A folder that
  // already exists is no error.
  if (!dir.empty()) std::filesystem::create_directories(dir, made);
  if (made) {
    std::fprintf(stderr, "riftlane-make-example: cannot make the folder '%s': %s\n", dir.c_str(),
                 made.message().c_str());
    return 1;
  }
  if (!WriteExampleMatch(dir)) {
    std::fprintf(stderr, "riftlane-make-example: cannot write the match files into '%s'\n",
                 dir.c_str());
    return 1;
  }
  return 0;
}
