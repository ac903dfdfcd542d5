// Program entry.
#include <string>
#include <vector>

#include "app/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  return RunRiftlane(params);
}
