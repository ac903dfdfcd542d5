// The Windows file calls under the file layer: binary mode, seeking past the
// end, short reads, case-blind names, and a folder that refuses to open as a
// file without being taken for a missing one.
#include <direct.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "check.h"
#include "platform/files.h"

// The returned path ends in a backslash, so callers append a bare file name to it. The process id
// in the name keeps two runs at the same time in separate folders.
static std::string MakeScratchDir() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir =
      std::string(temp) + "riftlane_check_" + std::to_string(GetCurrentProcessId()) + "\\";
  _mkdir(dir.c_str());
  return dir;
}

// Reads through the C runtime instead of the file layer, so the layer's writes are checked by
// other code. A file that won't open gives "<missing>", which a test can tell from the "" of an
// empty file.
static std::string FileBytes(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  // An int, not a char, so that a byte of 255 is not mistaken for EOF.
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  return bytes;
}

static void CheckBinaryFiles(const std::string& dir) {
  BinaryFile file;
  Check("missing file is missing", BinOpenExisting(file, dir + "Riftlane.Sta") == OPEN_MISSING);
  Check("create", BinCreate(file, dir + "Riftlane.Sta"));
  // Bytes that text mode would alter: 10 would be written as 13 10, and 26 can end a read early.
  const uint8_t four[4] = {10, 13, 26, 0};
  Check("write 4 bytes", BinWrite(file, four, 4));
  // The position is 4 after the first write, so seeking to 10 leaves bytes 4 to 9 unwritten; two
  // more bytes at 10 make the size 12.
  Check("seek beyond the end", BinSeek(file, 10));
  const uint8_t two[2] = {13, 10};
  Check("write at 10", BinWrite(file, two, 2));
  uint32_t size = 0;
  Check("size 12", BinSize(file, size) && size == 12);
  Check("close", BinClose(file));
  // The length is given because the text holds zeros: without it the string would stop after three
  // characters. Byte 3 was written as zero, and the six after it are the gap.
  CheckText("bytes unchanged by the runtime", FileBytes(dir + "Riftlane.Sta"),
            std::string("\n\r\x1a\0\0\0\0\0\0\0\r\n", 12));

  Check("open in another case", BinOpenExisting(file, dir + "RIFTLANE.STA") == OPEN_OK);
  uint8_t back[12] = {0};
  Check("read 12 bytes", BinRead(file, back, 12) && back[0] == 10 && back[11] == 10);
  // The read before took all 12 bytes, so not even one is left.
  Check("short read fails", !BinRead(file, back, 1));
  Check("close again", BinClose(file));
  Check("erase", FileErase(dir + "riftlane.sta"));
  Check("erase of a missing file fails", !FileErase(dir + "Riftlane.Sta"));
}

// A file made anew where an old one stands: the old one goes first, and
// the new one holds only what was written to it.
static void CheckCreateNew(const std::string& dir) {
  // Longer than what replaces it: if the old bytes stayed, writing "ok" would leave "ok old
  // journal".
  FILE* old = std::fopen((dir + "Riftlane.Jnw").c_str(), "wb");
  std::fputs("an old journal", old);
  std::fclose(old);
  MatchFolder folder;
  SetMatchFolder(folder, dir);
  BinaryFile file;
  Check("create anew over an old file", BinCreateNew(file, folder, "Riftlane.Jnw"));
  const uint8_t two[2] = {'o', 'k'};
  Check("write to the new file", BinWrite(file, two, 2));
  Check("close the new file", BinClose(file));
  CheckText("only the new bytes", FileBytes(dir + "Riftlane.Jnw"), "ok");
  // The operands run left to right, so the erase must succeed before the file is created again.
  Check("create anew where nothing stands", FileErase(folder, "Riftlane.Jnw") &&
                                                BinCreateNew(file, folder, "Riftlane.Jnw") &&
                                                BinClose(file));
  CheckText("an empty new file", FileBytes(dir + "Riftlane.Jnw"), "");
  FileErase(folder, "Riftlane.Jnw");
}

static void CheckTextFiles(const std::string& dir) {
  TextFile text;
  // Must come before the create, while no log exists.
  Check("text append to a missing file fails", !TextOpenAppend(text, dir + "Riftlane.Log"));
  Check("text create", TextCreate(text, dir + "Riftlane.Log"));
  Check("write line", TextWriteLine(text, "abc"));
  Check("text close", TextClose(text));
  Check("text append", TextOpenAppend(text, dir + "riftlane.log"));
  Check("append line", TextWriteLine(text, "def"));
  Check("text close after append", TextClose(text));
  CheckText("log bytes", FileBytes(dir + "Riftlane.Log"), "abc\r\ndef\r\n");
  Check("text open read", TextOpenRead(text, dir + "Riftlane.Log"));
  std::string first, second;
  // The end is tested only after both lines have been read.
  Check("two lines back", TextReadLine(text, first) && TextReadLine(text, second) &&
                              first == "abc" && second == "def" && TextEnded(text));
  TextClose(text);
  FileErase(dir + "Riftlane.Log");
}

static void CheckFolder(const std::string& dir) {
  std::string folder = dir + "Mess.Ext";
  _mkdir(folder.c_str());
  BinaryFile file;
  // OPEN_MISSING here would let a caller treat the name as free.
  Check("folder opens as no file, and is not missing",
        BinOpenExisting(file, folder) == OPEN_FAILED);
  Check("folder is not created over", !BinCreate(file, folder));
  TextFile text;
  Check("folder does not open as text", !TextOpenRead(text, folder));
  Check("folder does not open for appending", !TextOpenAppend(text, folder));
  _rmdir(folder.c_str());
}

int main() {
  std::string dir = MakeScratchDir();
  CheckBinaryFiles(dir);
  CheckCreateNew(dir);
  CheckTextFiles(dir);
  CheckFolder(dir);
  // Removes only an empty folder, so each check erases what it made.
  _rmdir(dir.c_str());
  return CheckResult();
}
