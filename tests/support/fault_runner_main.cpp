// A test program: Riftlane as the shipped binary runs it (the real console,
// closed standard streams opened on the null device), with a fault plan made
// from its first arguments, so that a test can fail a call or deliver an
// ending signal at the Nth call of the file table in a real process.
//
//   riftlane-fault-runner [--fail-at N] [--short-write BYTES]
//                         [--signal-at N --signal WHICH] [--record PATH]
//                         [--] <Riftlane's own arguments>
//
// WHICH is 1 INT, 2 TERM, 3 HUP, 4 QUIT. --record writes the calls the run
// made to PATH, one "kind<TAB>name" line each, when the run returns.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/console.h"
#include "platform/standard_streams.h"
#include "support/fault_plan.h"

namespace {

bool ParseNumber(const char* text, uint32_t& value) {
  char* end = nullptr;
  unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || n > 0xFFFFFFFFul) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

// Exit codes of the runner itself stay clear of Riftlane's own (0..99, 255).
constexpr int kRunnerUsage = 120;
constexpr int kRunnerRecord = 121;

bool WriteRecord(const std::string& path, const FileFaultPlan& plan) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  for (const FileOpRecord& op : plan.ops)
    std::fprintf(out, "%s\t%s\n", FileOpKindName(op.kind), op.name.c_str());
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  PrepareConsole();
  FileFaultPlan plan;
  std::string record_path;
  int i = 1;
  for (; i < argc; i++) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    uint32_t value = 0;
    if (arg == "--") {
      i++;
      break;
    }
    if (arg == "--record" && has_value) {
      record_path = argv[++i];
      plan.record = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) break;
    if (!has_value || !ParseNumber(argv[i + 1], value)) {
      std::fprintf(stderr, "fault runner: %s needs a number\n", arg.c_str());
      return kRunnerUsage;
    }
    i++;
    if (arg == "--fail-at") {
      plan.fail_at = value;
    } else if (arg == "--fail-also") {
      plan.fail_also.push_back(value);
    } else if (arg == "--short-write") {
      plan.short_write_bytes = value;
    } else if (arg == "--signal-at") {
      plan.signal_at = value;
    } else if (arg == "--signal") {
      if (value < 1 || value > 4) {
        std::fprintf(stderr, "fault runner: --signal takes 1 to 4\n");
        return kRunnerUsage;
      }
      plan.signal_which = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "fault runner: unknown option %s\n", arg.c_str());
      return kRunnerUsage;
    }
  }
  if (plan.signal_at != 0 && plan.signal_which == 0) {
    std::fprintf(stderr, "fault runner: --signal-at needs --signal\n");
    return kRunnerUsage;
  }
  std::vector<std::string> params(argv + i, argv + argc);
  FileLayer layer;
  WrapWithFaults(layer, plan);
  std::unique_ptr<RunState> run(new RunState);
  run->folder.ops = &layer.ops;
  int code = RunRiftlane(*run, params);
  run.reset();  // the files the run left open are let go under the plan's table
  if (!record_path.empty() && !WriteRecord(record_path, plan)) return kRunnerRecord;
  return code;
}
