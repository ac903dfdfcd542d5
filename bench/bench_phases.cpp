// bench-phases: times each phase of Riftlane on a prepared match against the
// floor (bench-floor: reads the phase's input files whole and writes its
// output files at the sizes the phase gave them, nothing else), against the
// same floor forcing each game file it writes and the folder to the disk
// once (the least a phase that keeps its changes through a power cut does),
// and against cat reading the same input files, side by side in one run: for
// every repetition a fresh copy of the match, the phase, the two floors and
// cat, in an order that turns with each repetition; CPU time (user + system)
// and wall time of each, the median of each and of the pairwise CPU ratios.
//
//   bench-phases <riftlane> <bench-floor> <match_template> <work_folder> <repetitions>
//
// The phases run on the states a turn passes through: /s on the template,
// /b on the result of /s, /a on the result of /b after the host stand-in's
// movement. Exit status 0 when every phase is within 1.3 times the floor's
// CPU time.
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

// Runs the program with standard output into the file screen (or the null
// device when it is empty).
Usage Run(const std::vector<std::string>& argv_text, bool key_on_stdin,
          const std::string& screen = "") {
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
    int out = screen.empty() ? null : open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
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
  fs::path after;  // and as it leaves it
  std::vector<std::string> inputs;
  std::vector<std::string> floor_args;   // what the floor reads and writes
  std::vector<std::string> synced_args;  // the same, the game files and the folder forced
};

bool Prepare(const std::string& riftlane, const fs::path& from, const fs::path& to,
             const char* option, const fs::path& screen = "") {
  CopyMatch(from, to);
  if (option == nullptr) return MoveShipsLikeHost(to.string() + "/");
  return Run({riftlane, option, to.string() + "/"}, true, screen.string()).exit_code == 0;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  for (int ca = 0, cb = 0; same && ca != EOF; same = ca == cb) {
    ca = std::fgetc(fa);
    cb = std::fgetc(fb);
  }
  if (fa != nullptr) std::fclose(fa);
  if (fb != nullptr) std::fclose(fb);
  return same;
}

// The floor's work for a phase: its input files read whole; each file the
// phase made anew or changed in place written at its size, each file it
// only grew (the log, the message files) given the bytes it grew by; each
// file it erased erased; the screen's bytes written to standard output.
std::vector<std::string> FloorArgs(const Phase& phase, uintmax_t screen_bytes) {
  std::vector<std::string> args;
  for (const std::string& f : phase.inputs) args.push_back("r:" + f);
  for (const auto& entry : fs::directory_iterator(phase.after)) {
    std::string name = entry.path().filename().string();
    fs::path before = phase.state / name;
    uintmax_t size = fs::file_size(entry.path());
    if (!fs::exists(before)) {
      args.push_back("w:" + name + ":" + std::to_string(size));
    } else if (!SameBytes(before, entry.path())) {
      uintmax_t old_size = fs::file_size(before);
      bool grown = size > old_size && name != "Wormhole.Txt";
      args.push_back(grown ? "a:" + name + ":" + std::to_string(size - old_size)
                           : "w:" + name + ":" + std::to_string(size));
    }
  }
  for (const auto& entry : fs::directory_iterator(phase.state))
    if (!fs::exists(phase.after / entry.path().filename()))
      args.push_back("e:" + entry.path().filename().string());
  args.push_back("o:" + std::to_string(screen_bytes));
  return args;
}

// The floor's work with each file it writes forced to the disk, but the log,
// which a phase does not force, and the folder forced once at the end.
std::vector<std::string> SyncedArgs(const std::vector<std::string>& floor_args) {
  std::vector<std::string> args;
  bool changed = false;
  for (const std::string& a : floor_args) {
    bool write = a.rfind("w:", 0) == 0 || a.rfind("a:", 0) == 0;
    bool log = a.rfind("Riftlane.Log:", 2) == 2;
    if (a[0] == 'o' && changed) args.push_back("f:.");
    changed = changed || write || a[0] == 'e';
    args.push_back(write && !log ? std::string(1, a[0] == 'w' ? 'W' : 'A') + a.substr(1) : a);
  }
  return args;
}

struct Samples {
  std::vector<double> cpu, wall;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "Usage: bench-phases <riftlane> <bench-floor> <match_template> <work_folder> "
                 "<repetitions>\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line out at once, also into a file
  std::string riftlane = fs::absolute(argv[1]).string();
  std::string floor = fs::absolute(argv[2]).string();
  fs::path work = argv[4];
  int repetitions = std::max(1, std::atoi(argv[5]));
  fs::create_directories(work);
  fs::path s0 = work / "before_s", s1 = work / "before_b", s2 = work / "after_b",
           s3 = work / "before_a", s4 = work / "after_a";
  fs::path screens[3] = {work / "screen_s", work / "screen_b", work / "screen_a"};
  CopyMatch(argv[3], s0);
  if (!Prepare(riftlane, s0, s1, "/s", screens[0]) ||
      !Prepare(riftlane, s1, s2, "/b", screens[1]) || !Prepare(riftlane, s2, s3, nullptr) ||
      !Prepare(riftlane, s3, s4, "/a", screens[2])) {
    std::fprintf(stderr, "bench-phases: preparing the phases' match states failed\n");
    return 1;
  }
  std::vector<std::string> turn_files;
  for (int p = 1; p <= 11; p++) turn_files.push_back("Player" + std::to_string(p) + ".TRN");
  std::vector<std::string> tables = {"Ship.Hst", "XYPlan.Dat", "BData.Hst"};
  std::vector<Phase> phases = {{"/s", s0, s1, {"Wormhole.Ori"}, {}, {}},
                               {"/b", s1, s2, {"Wormhole.Txt"}, {}, {}},
                               {"/a", s3, s4, {"Wormhole.Txt", "Riftlane.Sta"}, {}, {}}};
  phases[0].inputs.insert(phases[0].inputs.end(), tables.begin(), tables.end());
  phases[0].inputs.insert(phases[0].inputs.end(), turn_files.begin(), turn_files.end());
  for (size_t i = 1; i < 3; i++)
    phases[i].inputs.insert(phases[i].inputs.end(), tables.begin(), tables.end());
  for (size_t i = 0; i < 3; i++) {
    phases[i].floor_args = FloorArgs(phases[i], fs::file_size(screens[i]));
    phases[i].synced_args = SyncedArgs(phases[i].floor_args);
    std::printf("floor of %s:", phases[i].option);
    for (const std::string& a : phases[i].synced_args) std::printf(" %s", a.c_str());
    std::printf("\n");
  }
  // cat also reads the message index of /a, which the phase reads only at
  // its head and its last record (the floor does not read it).
  phases[2].inputs.push_back("MessPnt.Ext");

  std::printf("(W:, A: and f: are forced to the disk by the synced floor only)\n");
  std::printf("%d repetitions per phase, medians; CPU = user + system; work folder %s\n",
              repetitions, work.c_str());
  std::printf(
      "phase  riftlane CPU ms  floor CPU ms  synced floor CPU ms  cat CPU ms  ratio to floor  "
      "ratio to synced floor  ratio to cat  riftlane wall ms  floor wall ms  synced floor wall ms  "
      "cat wall ms  riftlane max RSS KiB  target\n");
  bool all_within = true;
  fs::path run_dir = work / "run";
  for (const Phase& phase : phases) {
    Samples r, f, g, c;
    std::vector<double> to_floor, to_synced, to_cat;
    long rss = 0;
    std::vector<std::string> cat = {"cat"};
    for (const std::string& name : phase.inputs) cat.push_back((phase.state / name).string());
    std::vector<std::string> floor_argv = {floor, run_dir.string()};
    floor_argv.insert(floor_argv.end(), phase.floor_args.begin(), phase.floor_args.end());
    std::vector<std::string> synced_argv = {floor, run_dir.string()};
    synced_argv.insert(synced_argv.end(), phase.synced_args.begin(), phase.synced_args.end());
    for (int i = 0; i < repetitions; i++) {
      // The four take turns at going first; the phase and the floors each
      // on a fresh copy of the match as the phase finds it.
      Usage ru{}, fu{}, gu{}, cu{};
      for (int k = 0; k < 4; k++) {
        int which = (i + k) % 4;
        if (which == 0) {
          CopyMatch(phase.state, run_dir);
          ru = Run({riftlane, phase.option, run_dir.string() + "/"}, true);
        } else if (which == 1) {
          CopyMatch(phase.state, run_dir);
          fu = Run(floor_argv, false);
        } else if (which == 2) {
          CopyMatch(phase.state, run_dir);
          gu = Run(synced_argv, false);
        } else {
          cu = Run(cat, false);
        }
      }
      if (ru.exit_code != 0 || fu.exit_code != 0 || gu.exit_code != 0 || cu.exit_code != 0) {
        std::fprintf(stderr,
                     "bench-phases: %s ended with %d, the floor with %d, the synced floor with "
                     "%d, cat with %d\n",
                     phase.option, ru.exit_code, fu.exit_code, gu.exit_code, cu.exit_code);
        return 1;
      }
      r.cpu.push_back(ru.cpu_ms), r.wall.push_back(ru.wall_ms);
      f.cpu.push_back(fu.cpu_ms), f.wall.push_back(fu.wall_ms);
      g.cpu.push_back(gu.cpu_ms), g.wall.push_back(gu.wall_ms);
      c.cpu.push_back(cu.cpu_ms), c.wall.push_back(cu.wall_ms);
      to_floor.push_back(fu.cpu_ms > 0 ? ru.cpu_ms / fu.cpu_ms : 0);
      to_synced.push_back(gu.cpu_ms > 0 ? ru.cpu_ms / gu.cpu_ms : 0);
      to_cat.push_back(cu.cpu_ms > 0 ? ru.cpu_ms / cu.cpu_ms : 0);
      rss = std::max(rss, ru.max_rss_kib);
    }
    double m = Median(to_floor);
    bool within = m <= kTargetRatio;
    all_within = all_within && within;
    std::printf(
        "%-5s  %15.3f  %12.3f  %19.3f  %10.3f  %14.2f  %21.2f  %12.2f  %16.3f  %13.3f  %20.3f  "
        "%11.3f  %20ld  %s %.1fx%s\n",
        phase.option, Median(r.cpu), Median(f.cpu), Median(g.cpu), Median(c.cpu), m,
        Median(to_synced), Median(to_cat), Median(r.wall), Median(f.wall), Median(g.wall),
        Median(c.wall), rss, within ? "within" : "MISSED (over", kTargetRatio, within ? "" : ")");
  }
  fs::remove_all(run_dir);
  return all_within ? 0 : 1;
}
