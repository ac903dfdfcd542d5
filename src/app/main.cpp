// Program entry.
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/console.h"
#include "platform/standard_streams.h"

// Readies the standard streams and console, then returns the run's result as exit status.
int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  PrepareConsole();
  std::vector<std::string> params(argv + 1, argv + argc);
  return RunRiftlane(params);
}
