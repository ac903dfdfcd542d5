// Text files come from outside. Whatever their bytes, the line reader gives
// the lines of a plain reading: the text ends at code 26 or at the end of the
// data; a line ends at a carriage return (a line feed right after it belongs
// to the line end) or at a lone line feed; only a line's first 255
// characters count. Every read moves on, so the reading always ends.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"

static std::vector<std::string> ReferenceLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  size_t end = 0;
  while (end < size && data[end] != 26) end++;
  size_t i = 0;
  while (i < end) {
    std::string line;
    while (i < end && data[i] != '\r' && data[i] != '\n') {
      if (line.size() < 255) line.push_back(static_cast<char>(data[i]));
      i++;
    }
    if (i < end && data[i] == '\r') {
      i++;
      if (i < end && data[i] == '\n') i++;
    } else if (i < end) {
      i++;  // a lone line feed
    }
    lines.push_back(line);
  }
  return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::ScratchDir() + "Wormhole.Ori";
  fuzz::PutFile(path, data, size);
  std::vector<std::string> want = ReferenceLines(data, size);

  TextFile file;
  FUZZ_CHECK(TextOpenRead(file, path));
  std::vector<std::string> got;
  while (!TextEnded(file)) {
    std::string line;
    FUZZ_CHECK(TextReadLine(file, line));
    FUZZ_CHECK(line.size() <= 255);
    got.push_back(line);
    FUZZ_CHECK(got.size() <= size);  // each line takes at least one byte
  }
  FUZZ_CHECK(TextEnded(file));  // stays ended
  FUZZ_CHECK(TextClose(file));
  FUZZ_CHECK(got == want);
  return 0;
}
