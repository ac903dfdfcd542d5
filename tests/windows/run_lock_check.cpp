// The run lock on Windows: while this program holds a directory's lock, a
// second copy of itself, naming the directory another way (another case
// without the final separator, its short 8.3 name, another drive letter),
// must wait (and say so once) until the lock is released. Given a drive
// letter (run_lock_check.exe T:), it is taken as another letter for the
// drive of the temporary folder, and that spelling is checked too.
// A directory that is not there, or a refused lock, leaves a run unlocked.
// Another copy that only looks sees the lock held, and free again after.
#include <direct.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"
#include "platform/run_lock.h"
#include "support/fault_plan.h"

namespace {

constexpr DWORD kPatienceMs = 30000;

struct WaitNote {
  int waits = 0;
  HANDLE told = nullptr;  // set at each wait when there
};

void NoteWait(void* context) {
  auto* note = static_cast<WaitNote*>(context);
  note->waits++;
  if (note->told) SetEvent(note->told);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The second copy: exit code 0 when it waited once and then took the lock.
int SecondCopy(const char* dir, const char* event_name) {
  WaitNote note;
  note.told = OpenEventA(EVENT_MODIFY_STATE, FALSE, event_name);
  if (note.told == nullptr) return 10;
  RunLock lock;
  LockResult got = TakeRunLock(lock, dir, NoteWait, &note);
  std::printf("second copy: result %d after %d waits\n", got, note.waits);
  if (got != LOCK_TAKEN_AFTER_WAIT) return 11;
  if (note.waits != 1 || !lock.held) return 12;
  ReleaseRunLock(lock);
  return 0;
}

// A copy of this program that only looks whether another run holds dir's
// lock: its exit code is 1 when it does, 0 when not, 99 when it did not run.
DWORD ProbeInCopy(const std::string& dir) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // Without the final separator, which would escape the closing quote.
  std::string command =
      "\"" + std::string(self) + "\" probe \"" + dir.substr(0, dir.size() - 1) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  DWORD code = 99;
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process) == 0)
    return code;
  if (WaitForSingleObject(process.hProcess, kPatienceMs) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code))
    code = 99;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

// dir by its short 8.3 name, or "" when it has none of its own.
std::string ShortSpelling(const std::string& dir) {
  char short_path[MAX_PATH];
  DWORD length = GetShortPathNameA(dir.c_str(), short_path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  std::string spelled(short_path, length);
  return Lower(spelled) == Lower(dir) ? "" : spelled;
}

// dir through another drive letter for its drive (as subst or a mapped
// network drive makes one): the letter replaces the one dir starts with.
std::string OtherDriveSpelling(const std::string& dir, const std::string& drive) {
  if (dir.size() < 2 || dir[1] != ':' || drive.size() != 2 || drive[1] != ':') return "";
  return drive + dir.substr(2);
}

void CheckSecondCopyWaits(const std::string& dir, const std::string& other_spelling) {
  RunLock lock;
  WaitNote mine;
  Check("first copy takes the lock at once", TakeRunLock(lock, dir, NoteWait, &mine) == LOCK_TAKEN);
  Check("first copy did not wait", mine.waits == 0 && lock.held);
  Check("another copy sees the lock held", ProbeInCopy(Lower(dir)) == 1);

  std::string event_name = "Local\\riftlane-check-waiting-" + std::to_string(GetCurrentProcessId());
  HANDLE waiting = CreateEventA(nullptr, TRUE, FALSE, event_name.c_str());
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  // Without a final separator, which would escape the closing quote.
  std::string spelled = other_spelling;
  if (!spelled.empty() && spelled.back() == '\\') spelled.pop_back();
  std::string command = "\"" + std::string(self) + "\" second \"" + spelled + "\" " + event_name;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                nullptr, &startup, &process) != 0;
  Check("second copy starts on " + other_spelling, started);
  if (!started) return;

  Check("second copy waits for the lock",
        WaitForSingleObject(waiting, kPatienceMs) == WAIT_OBJECT_0);
  // While the lock is held the second copy does not get it.
  Check("second copy still waiting", WaitForSingleObject(process.hProcess, 300) == WAIT_TIMEOUT);
  ReleaseRunLock(lock);
  Check("released", !lock.held);
  DWORD code = 99;
  bool ended = WaitForSingleObject(process.hProcess, kPatienceMs) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process.hProcess, &code);
  Check("second copy took the lock after one wait (exit code " + std::to_string(code) + ")",
        ended && code == 0);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(waiting);

  Check("another copy sees the lock free", ProbeInCopy(dir) == 0);
  Check("taken at once after the second copy ended",
        TakeRunLock(lock, dir, NoteWait, &mine) == LOCK_TAKEN && mine.waits == 0);
  ReleaseRunLock(lock);
}

void CheckNotTaken(const std::string& dir) {
  RunLock lock;
  WaitNote note;
  Check("missing directory is not locked",
        TakeRunLock(lock, dir + "missing\\", NoteWait, &note) == LOCK_NOT_TAKEN && !lock.held);
  FileFaultPlan faults;
  faults.fail_at = 1;
  FileLayer layer;
  WrapWithFaults(layer, faults);
  Check("refused lock is not taken",
        TakeRunLock(lock, dir, NoteWait, &note, layer.ops) == LOCK_FAILED && !lock.held);
  Check("taking the lock is one call of the file table", faults.op_count == 1);
  Check("no wait for a lock not taken", note.waits == 0);
}

// Holds the lock of dir until standard input ends, for a run of riftlane
// that must wait for it; says "held" once it is.
int HoldUntilInputEnds(const char* dir) {
  RunLock lock;
  WaitNote note;
  if (TakeRunLock(lock, dir, NoteWait, &note) != LOCK_TAKEN) return 1;
  std::puts("held");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  ReleaseRunLock(lock);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "hold") == 0) return HoldUntilInputEnds(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "second") == 0) return SecondCopy(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "probe") == 0) return RunLockHeldElsewhere(argv[2]) ? 1 : 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // A long name, so that its short 8.3 name is another spelling.
  std::string dir =
      std::string(temp) + "Riftlane_Lock_Folder_" + std::to_string(GetCurrentProcessId()) + "\\";
  _mkdir(dir.c_str());
  CheckSecondCopyWaits(dir, Lower(dir.substr(0, dir.size() - 1)));
  std::string short_spelling = ShortSpelling(dir);
  Check("the folder has a short name (" + short_spelling + ")", !short_spelling.empty());
  if (!short_spelling.empty()) CheckSecondCopyWaits(dir, short_spelling);
  // Another letter for the drive of the temporary folder, when the caller
  // made one (the CI step maps one to the same folder under Wine).
  if (argc == 2) {
    std::string drive_spelling = OtherDriveSpelling(dir, argv[1]);
    Check("the drive letter " + std::string(argv[1]) + " reaches the folder as " + drive_spelling,
          !drive_spelling.empty() &&
              GetFileAttributesA(drive_spelling.c_str()) != INVALID_FILE_ATTRIBUTES);
    if (!drive_spelling.empty()) CheckSecondCopyWaits(dir, drive_spelling);
  } else {
    std::puts("skip another drive letter: none given");
  }
  CheckNotTaken(dir);
  _rmdir(dir.c_str());
  return CheckResult();
}
