// bench-phases: times each phase of Riftlane on a prepared match against cat
// reading the same input files, side by side in one run: for every repetition
// a fresh copy of the match, the phase, then cat; CPU time (user + system)
// and wall time of both, the median of each and of the pairwise CPU ratio.
//
//   bench-phases <riftlane> <match_template> <work_folder> <repetitions>
//
// The phases run on the states a turn passes through: /s on the template,
// /b on the result of /s, /a on the result of /b after the host stand-in's
// movement. Exit status 0 when every phase is within 1.3 times cat's CPU time.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host_movement.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTargetRatio = 1.3;

struct Usage {
  double cpu_ms, wall_ms;
  long max_rss_kib;
  int exit_code;
};

Usage Run(const std::vector<std::string>& argv_text, bool key_on_stdin) {
  int in[2];
  if (pipe(in) != 0) std::perror("pipe");
  // The key is in the pipe before the program starts: a program that ends
  // without reading it cannot leave the write to a closed pipe.
  if (key_on_stdin && write(in[1], "x", 1) != 1) std::perror("write");
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(in[1]);
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  return {cpu, wall, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

void CopyMatch(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(from, to);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Phase {
  const char* option;
  fs::path state;  // the match as the phase finds it
  std::vector<std::string> inputs;
};

bool Prepare(const std::string& riftlane, const fs::path& from, const fs::path& to,
             const char* option) {
  CopyMatch(from, to);
  if (option == nullptr) return MoveShipsLikeHost(to.string() + "/");
  return Run({riftlane, option, to.string() + "/"}, true).exit_code == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "Usage: bench-phases <riftlane> <match_template> <work_folder> <repetitions>\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line out at once, also into a file
  std::string riftlane = fs::absolute(argv[1]).string();
  fs::path work = argv[3];
  int repetitions = std::max(1, std::atoi(argv[4]));
  fs::create_directories(work);
  fs::path s0 = work / "before_s", s1 = work / "before_b", s2 = work / "after_b",
           s3 = work / "before_a";
  CopyMatch(argv[2], s0);
  if (!Prepare(riftlane, s0, s1, "/s") || !Prepare(riftlane, s1, s2, "/b") ||
      !Prepare(riftlane, s2, s3, nullptr)) {
    std::fprintf(stderr, "bench-phases: preparing the phases' match states failed\n");
    return 1;
  }
  std::vector<std::string> turn_files;
  for (int p = 1; p <= 11; p++) turn_files.push_back("Player" + std::to_string(p) + ".TRN");
  std::vector<std::string> tables = {"Ship.Hst", "XYPlan.Dat", "BData.Hst"};
  std::vector<Phase> phases = {{"/s", s0, {"Wormhole.Ori"}},
                               {"/b", s1, {"Wormhole.Txt"}},
                               {"/a", s3, {"Wormhole.Txt", "Riftlane.Sta", "MessPnt.Ext"}}};
  phases[0].inputs.insert(phases[0].inputs.end(), tables.begin(), tables.end());
  phases[0].inputs.insert(phases[0].inputs.end(), turn_files.begin(), turn_files.end());
  for (size_t i = 1; i < 3; i++)
    phases[i].inputs.insert(phases[i].inputs.end(), tables.begin(), tables.end());

  std::printf("%d repetitions per phase, medians; CPU = user + system\n", repetitions);
  std::printf(
      "phase  riftlane CPU ms  cat CPU ms  CPU ratio  riftlane wall ms  cat wall ms  "
      "riftlane max RSS KiB  target\n");
  bool all_within = true;
  fs::path run_dir = work / "run";
  for (const Phase& phase : phases) {
    std::vector<double> r_cpu, c_cpu, ratio, r_wall, c_wall;
    long rss = 0;
    for (int i = 0; i < repetitions; i++) {
      // cat reads the phase's input files as the phase finds them; the two
      // take turns at going first.
      CopyMatch(phase.state, run_dir);
      std::vector<std::string> cat = {"cat"};
      for (const std::string& f : phase.inputs) cat.push_back((phase.state / f).string());
      Usage r{}, c{};
      if (i % 2 == 0) c = Run(cat, false);
      r = Run({riftlane, phase.option, run_dir.string() + "/"}, true);
      if (i % 2 == 1) c = Run(cat, false);
      if (r.exit_code != 0 || c.exit_code != 0) {
        std::fprintf(stderr, "bench-phases: %s ended with %d, cat with %d\n", phase.option,
                     r.exit_code, c.exit_code);
        return 1;
      }
      r_cpu.push_back(r.cpu_ms);
      c_cpu.push_back(c.cpu_ms);
      ratio.push_back(c.cpu_ms > 0 ? r.cpu_ms / c.cpu_ms : 0);
      r_wall.push_back(r.wall_ms);
      c_wall.push_back(c.wall_ms);
      rss = std::max(rss, r.max_rss_kib);
    }
    double m = Median(ratio);
    bool within = m <= kTargetRatio;
    all_within = all_within && within;
    std::printf("%-5s  %15.3f  %10.3f  %9.2f  %16.3f  %11.3f  %20ld  %s %.1fx%s\n", phase.option,
                Median(r_cpu), Median(c_cpu), m, Median(r_wall), Median(c_wall), rss,
                within ? "within" : "MISSED (over", kTargetRatio, within ? "" : ")");
  }
  fs::remove_all(run_dir);
  return all_within ? 0 : 1;
}
