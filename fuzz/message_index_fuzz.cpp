// The host's message files are outside bytes. Whatever MessPnt.Ext and
// Mess.Ext hold, opening them ends with the code a plain reading gives (the
// index read error for an index too short for its count, or whose last
// record names position 0 or ends past the last 32-bit offset), or continues
// after the last counted message; a message appended then leaves the counted
// part of both files as it was and lands right behind it.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/commit.h"
#include "data/layouts.h"
#include "data/little_endian.h"
#include "data/run_error.h"
#include "fuzz_support.h"
#include "messages/message_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  bool index_there = data[0] & 1;
  bool text_there = data[0] & 2;
  size_t index_size = GetU16(data + 1);
  if (index_size > size - 3) index_size = size - 3;
  std::vector<uint8_t> index(data + 3, data + 3 + index_size);
  std::vector<uint8_t> text(data + 3 + index_size, data + size);

  auto state = fuzz::FreshRun();
  RunState& run = *state;
  std::string index_path = fuzz::ScratchDir() + "MessPnt.Ext";
  std::string text_path = fuzz::ScratchDir() + "Mess.Ext";
  fuzz::RemoveFile(index_path);
  fuzz::RemoveFile(text_path);
  if (index_there) fuzz::PutFile(index_path, index);
  if (text_there) fuzz::PutFile(text_path, text);

  // What a plain reading of the index gives.
  int want = -1;
  uint32_t count = 0, position = 1, length = 0;
  if (index_there) {
    if (index.size() < kMessageIndexHeader) {
      want = E_INDEX_READ;
    } else {
      count = GetU16(index.data());
      if (count > 0) {
        size_t record = MessageRecordOffset(count);
        if (record + kMessagePointerSize > index.size()) {
          want = E_INDEX_READ;
        } else {
          position = GetU32(index.data() + record + kMessageOffPosition);
          length = GetU16(index.data() + record + kMessageOffLength);
          if (position == 0 || uint64_t{position} + length > 0xFFFFFFFFu) want = E_INDEX_READ;
        }
      }
    }
  }

  int got = fuzz::ExitCodeOf(run, [&] { OpenMessageFiles(run); });
  FUZZ_CHECK(got == want);
  if (got != -1) {
    FUZZ_CHECK(!run.messages_open);
    FUZZ_CHECK(fuzz::GetFile(index_path) == index);  // a failed opening changes nothing
    return 0;
  }
  FUZZ_CHECK(run.messages_open);
  FUZZ_CHECK(run.message_cursor.message_count == count);
  FUZZ_CHECK(run.message_cursor.current.position == position);
  FUZZ_CHECK(run.message_cursor.current.length == length);

  const std::vector<std::string_view> lines = {"abc"};
  const uint32_t bytes = EncodedMessageSize(lines);
  FUZZ_CHECK(bytes == 4);
  uint32_t next = position + length - 1;  // the 0-based offset behind the last message
  if (count == kMaxMessageCount || uint64_t{next} + 1 + bytes > 0xFFFFFFFFu) {
    FUZZ_CHECK(fuzz::ExitCodeOf(run, [&] { BeginMessage(run, 3, bytes); }) == E_INDEX_WRITE);
    state.reset();
    FUZZ_CHECK(fuzz::GetFile(index_path) == index);  // refused before anything was written
    return 0;
  }
  if (next > (1u << 20)) return 0;  // far beyond the text: not worth a sparse file here
  int wrote = fuzz::ExitCodeOf(run, [&] {
    BeginMessage(run, 3, bytes);
    WriteMessageLines(run, lines);
    EndMessage(run);
    CloseMessageFiles(run);
    CommitRun(run);
  });
  FUZZ_CHECK(wrote == -1);
  FUZZ_CHECK(!run.messages_open);
  state.reset();

  std::vector<uint8_t> new_index = fuzz::GetFile(index_path);
  std::vector<uint8_t> new_text = fuzz::GetFile(text_path);
  size_t counted = MessageRecordOffset(count + 1);
  FUZZ_CHECK(new_index.size() >= counted + kMessagePointerSize);
  FUZZ_CHECK(GetU16(new_index.data()) == count + 1);
  if (index_there && counted > kMessageIndexHeader)
    FUZZ_CHECK(std::memcmp(new_index.data() + kMessageIndexHeader,
                           index.data() + kMessageIndexHeader, counted - kMessageIndexHeader) == 0);
  const uint8_t* record = new_index.data() + counted;
  FUZZ_CHECK(GetI16(record + kMessageOffPlayer) == 3);
  FUZZ_CHECK(GetU32(record + kMessageOffPosition) == next + 1);
  FUZZ_CHECK(GetU16(record + kMessageOffLength) == bytes);
  FUZZ_CHECK(new_text.size() >= static_cast<size_t>(next) + 4);
  size_t kept = text_there ? (text.size() < next ? text.size() : next) : 0;
  if (kept > 0) FUZZ_CHECK(std::memcmp(new_text.data(), text.data(), kept) == 0);
  const uint8_t line[4] = {'a' + kMessageCharShift, 'b' + kMessageCharShift,
                           'c' + kMessageCharShift, kMessageLineEnd};
  FUZZ_CHECK(std::memcmp(new_text.data() + next, line, sizeof line) == 0);
  return 0;
}
