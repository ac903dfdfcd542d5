// The host's message files are outside bytes. Whatever MessPnt.Ext and
// Mess.Ext hold, opening them ends with the code a plain reading gives (31 for
// an index too short for its count or naming position 0), or continues after
// the last counted message; a message appended then leaves the counted part
// of both files as it was and lands right behind it.
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "data/needs.h"
#include "fuzz_support.h"
#include "messages/message_files.h"

using fuzz::Word;

static uint32_t Long(const uint8_t* p) { return Word(p) | (static_cast<uint32_t>(Word(p + 2)) << 16); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  bool index_there = data[0] & 1;
  bool text_there = data[0] & 2;
  size_t index_size = Word(data + 1);
  if (index_size > size - 3) index_size = size - 3;
  std::vector<uint8_t> index(data + 3, data + 3 + index_size);
  std::vector<uint8_t> text(data + 3 + index_size, data + size);

  ResetRunState();
  fuzz::InstallQuietConsole();
  MatchDir = fuzz::ScratchDir();
  std::string index_path = MatchDir + "MessPnt.Ext", text_path = MatchDir + "Mess.Ext";
  fuzz::RemoveFile(index_path);
  fuzz::RemoveFile(text_path);
  if (index_there) fuzz::PutFile(index_path, index);
  if (text_there) fuzz::PutFile(text_path, text);

  // What a plain reading of the index gives.
  int want = -1;
  uint32_t count = 0, position = 1, length = 0;
  if (index_there) {
    if (index.size() < 2) {
      want = 31;
    } else {
      count = Word(index.data());
      if (count > 0) {
        size_t record = 8 * static_cast<size_t>(count) - 6;
        if (record + 8 > index.size()) {
          want = 31;
        } else {
          position = Long(index.data() + record + 2);
          length = Word(index.data() + record + 6);
          if (position == 0) want = 31;
        }
      }
    }
  }

  int got = fuzz::ExitCodeOf(OpenMessageFiles);
  FUZZ_CHECK(got == want);
  if (got != -1) {
    FUZZ_CHECK(!messages_open);
    FUZZ_CHECK(fuzz::GetFile(index_path) == index);  // a failed opening changes nothing
    ResetRunState();
    return 0;
  }
  FUZZ_CHECK(messages_open);
  FUZZ_CHECK(message_cursor.message_count == count);
  FUZZ_CHECK(message_cursor.current.position == position);
  FUZZ_CHECK(message_cursor.current.length == length);

  uint32_t next = position + length - 1;  // 32-bit, as the files count
  if (count == 0xFFFF) {
    FUZZ_CHECK(fuzz::ExitCodeOf([] { BeginMessage(3); }) == 32);
    ResetRunState();
    return 0;
  }
  if (next > (1u << 20)) {  // far beyond the text: not worth a sparse file here
    ResetRunState();
    return 0;
  }
  int wrote = fuzz::ExitCodeOf([] {
    BeginMessage(3);
    WriteMessageLine("abc");
    EndMessage();
    CloseMessageFiles();
  });
  FUZZ_CHECK(wrote == -1);
  FUZZ_CHECK(!messages_open);

  std::vector<uint8_t> new_index = fuzz::GetFile(index_path);
  std::vector<uint8_t> new_text = fuzz::GetFile(text_path);
  size_t counted = 2 + 8 * static_cast<size_t>(count);
  FUZZ_CHECK(new_index.size() >= counted + 8);
  FUZZ_CHECK(Word(new_index.data()) == count + 1);
  if (index_there && counted > 2)
    FUZZ_CHECK(std::memcmp(new_index.data() + 2, index.data() + 2, counted - 2) == 0);
  const uint8_t* record = new_index.data() + counted;
  FUZZ_CHECK(Word(record) == 3 && Long(record + 2) == next + 1 && Word(record + 6) == 4);
  FUZZ_CHECK(new_text.size() >= static_cast<size_t>(next) + 4);
  size_t kept = text_there ? (text.size() < next ? text.size() : next) : 0;
  if (kept > 0) FUZZ_CHECK(std::memcmp(new_text.data(), text.data(), kept) == 0);
  const uint8_t line[4] = {'a' + 13, 'b' + 13, 'c' + 13, 26};
  FUZZ_CHECK(std::memcmp(new_text.data() + next, line, 4) == 0);
  ResetRunState();
  return 0;
}
