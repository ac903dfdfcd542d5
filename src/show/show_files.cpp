// Reading files for the viewer: through the program's own file layer (so the
// case-blind names of the match directory work the same), never for writing.
#include "show/show.h"

#include "platform/files.h"

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
  BinaryFile file;
  OpenResult opened = BinOpenReadOnly(file, path);
  if (opened == OPEN_MISSING) {
    problem = "no such file";
    return false;
  }
  if (opened != OPEN_OK) {
    problem = "cannot be opened";
    return false;
  }
  uint32_t size = 0;
  bytes.clear();
  if (BinSize(file, size)) {
    bytes.resize(size);
    if (size == 0 || BinRead(file, bytes.data(), size)) {
      BinClose(file);
      return true;
    }
  }
  problem = "cannot be read";
  BinClose(file);
  return false;
}

void ReportProblem(FILE* err, const std::string& file, const std::string& problem) {
  std::fprintf(err, "riftlane-show: %s: %s\n", file.c_str(), problem.c_str());
}
