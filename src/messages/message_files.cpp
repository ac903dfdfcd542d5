// Opening the external message files and composing the run's messages. The
// messages' bytes and index records are gathered, and written with the count
// among the run's other changes at its end (commit.h). Offsets are computed
// in 64 bits and checked against the 32-bit positions of the index, so a
// Mess.Ext beyond 64 KiB and index files counting up to 65535 messages work,
// and nothing ever wraps past 4 GiB.
#include "messages/message_files.h"

#include "data/changes.h"
#include "data/little_endian.h"
#include "data/match_files.h"
#include "data/run_error.h"

constexpr uint64_t kLastOffset = 0xFFFFFFFFu;

static uint32_t NextMessageOffset(const MessageCursor& cursor) {
  return cursor.current.position + cursor.current.length - 1u;
}

static void IndexFailure(RunState& run, int16_t code, const std::string& reason) {
  RunError error;
  error.code = code;
  error.file = kMessageIndexName;
  error.path = run.message_index.file.failure.path;
  error.reason = reason;
  Raise(error);
}

static void OpenIndex(RunState& run) {
  HeldFile& held = run.message_index;
  BinaryFile& index = held.file;
  OpenResult opened;
  if (OpenAt(run, index, kMessageIndexName, 0, &opened)) {
    if (!BinSize(index, held.size) || !BinRead(index, held.head, kMessageIndexHeader))
      RaiseFile(E_INDEX_READ, kMessageIndexName, index.failure, kMessageIndexHeader);
    held.head_size = kMessageIndexHeader;  // the step's state of the count before it
    run.message_cursor.message_count = GetU16(held.head);
  } else if (opened == OPEN_FAILED) {
    RaiseFile(E_INDEX_OPEN, kMessageIndexName, index.failure);
  } else {
    // Made with the run's step, counting the run's messages (or none).
    run.message_cursor.message_count = 0;
  }
}

static void ReadLastRecord(RunState& run) {
  MessageCursor& cursor = run.message_cursor;
  MessagePointer& current = cursor.current;
  uint16_t count = cursor.message_count;
  if (count == 0) {
    current.position = 1;
    current.length = 0;
    return;
  }
  BinaryFile& index = run.message_index.file;
  uint8_t record[kMessagePointerSize];
  uint32_t at = MessageRecordOffset(count);
  if (!BinSeek(index, at) || !BinRead(index, record, kMessagePointerSize))
    RaiseFile(E_INDEX_READ, kMessageIndexName, index.failure, at + kMessagePointerSize);
  DecodeMessagePointer(record, current.player, current.position, current.length);
  // Positions count from 1; a record at 0 is no message the files can hold,
  // and one that ends past the last 32-bit offset would place the next
  // message at a wrapped position, over earlier ones.
  if (current.position == 0) IndexFailure(run, E_INDEX_READ, "last record at position 0");
  if (static_cast<uint64_t>(current.position) + current.length > kLastOffset)
    IndexFailure(run, E_INDEX_READ, "last record ends past 4 GiB");
}

static void OpenText(RunState& run) {
  uint32_t offset = NextMessageOffset(run.message_cursor);
  BinaryFile& text = run.message_text.file;
  run.message_stage.text_offset = offset;
  // Held for the step, which reads and writes it at offsets of its own:
  // not positioned here.
  OpenResult opened = BinOpenExisting(text, run.folder, kMessageTextName);
  if (opened == OPEN_OK) {
    if (!BinSize(text, run.message_text.size))
      RaiseFile(E_TEXT_READ, kMessageTextName, text.failure);
    return;
  }
  if (opened == OPEN_FAILED) RaiseFile(E_TEXT_OPEN, kMessageTextName, text.failure);
  run.message_stage.text_missing = true;  // made with the run's step
}

// Room for the messages of a turn of every race, so that they do not grow
// through blocks of twice the size each, every one touching new memory.
constexpr size_t kTextRoom = 16 * 1024;
constexpr size_t kRecordRoom = kPlayers * kMessagePointerSize;

void OpenMessageFiles(RunState& run) {
  MessageStage& stage = run.message_stage;
  stage.text.reserve(kTextRoom);
  stage.records.reserve(kRecordRoom);
  OpenIndex(run);
  ReadLastRecord(run);
  OpenText(run);
  stage.open = true;
  stage.first_count = run.message_cursor.message_count;
  run.messages_open = true;
}

void BeginMessage(RunState& run, int16_t player, uint32_t bytes) {
  MessageCursor& cursor = run.message_cursor;
  // One more record would pass the 16-bit count.
  if (cursor.message_count == kMaxMessageCount) IndexFailure(run, E_INDEX_WRITE, "index full");
  uint64_t position = static_cast<uint64_t>(cursor.current.position) + cursor.current.length;
  if (bytes > 0xFFFF) IndexFailure(run, E_INDEX_WRITE, "message longer than 65535 bytes");
  if (position + bytes > kLastOffset)
    IndexFailure(run, E_INDEX_WRITE, "message would end past 4 GiB");
  cursor.current.position = static_cast<uint32_t>(position);
  cursor.current.length = 0;
  cursor.current.player = player;
}

static size_t EncodedLineChars(std::string_view text) {
  return text.size() < kMessageLineChars ? text.size() : kMessageLineChars;
}

// Each character's encoded byte, worked out when compiling.
struct MessageCode {
  uint8_t of[256];
};
static constexpr MessageCode MakeMessageCode() {
  MessageCode code{};
  for (int c = 0; c < 256; c++)
    code.of[c] = static_cast<uint8_t>(c <= kMessageHighestShifted ? c + kMessageCharShift
                                                                  : kMessageOverflowByte);
  return code;
}
static constexpr MessageCode kMessageCode = MakeMessageCode();

// The encoded line written at out, which has room for it; gives its end.
static uint8_t* PutEncodedLine(uint8_t* out, std::string_view text) {
  const uint8_t* in = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = in + EncodedLineChars(text);
  // Eight bytes a turn of the loop: a message line is up to 40 of them.
#pragma GCC unroll 8
  for (; in < end; in++, out++) *out = kMessageCode.of[*in];
  *out = kMessageLineEnd;
  return out + 1;
}

std::string EncodeMessageLine(std::string_view text) {
  uint8_t bytes[kMessageLineChars + 1];
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<size_t>(PutEncodedLine(bytes, text) - bytes));
}

uint32_t EncodedMessageSize(const std::vector<std::string_view>& lines) {
  uint64_t size = 0;
  for (std::string_view line : lines) size += EncodedLineChars(line) + 1;
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

void WriteMessageLines(RunState& run, const std::vector<std::string_view>& lines) {
  std::vector<uint8_t>& text = run.message_stage.text;
  size_t before = text.size();
  size_t size = 0;
  for (std::string_view line : lines) size += EncodedLineChars(line) + 1;
  text.resize(before + size);
  uint8_t* at = text.data() + before;
  for (std::string_view line : lines) at = PutEncodedLine(at, line);
  MessageCursor& cursor = run.message_cursor;
  cursor.current.length = static_cast<uint16_t>(cursor.current.length + size);
}

void EndMessage(RunState& run) {
  const MessagePointer& current = run.message_cursor.current;
  uint8_t record[kMessagePointerSize];
  EncodeMessagePointer(record, current.player, current.position, current.length);
  std::vector<uint8_t>& records = run.message_stage.records;
  records.insert(records.end(), record, record + kMessagePointerSize);
  run.message_cursor.message_count++;
}

// The messages as changes of the run's step: the text behind the counted
// part, the records behind the counted ones, and the new count.
static void StageMessages(RunState& run) {
  MessageStage& stage = run.message_stage;
  if (!stage.open) return;
  stage.open = false;
  if (stage.text_missing) AddChange(run, GF_MESSAGE_TEXT, kChangeCreate);
  if (!stage.text.empty())
    AddChange(run, GF_MESSAGE_TEXT, kChangeWrite, stage.text_offset, std::move(stage.text));
  std::vector<uint8_t> count(kMessageIndexHeader);
  PutU16(count.data(), run.message_cursor.message_count);
  AddChange(run, GF_MESSAGE_INDEX, kChangeWrite, 0, std::move(count));
  if (!stage.records.empty())
    AddChange(run, GF_MESSAGE_INDEX, kChangeWrite, MessageRecordOffset(stage.first_count + 1u),
              std::move(stage.records));
}

void CloseMessageFiles(RunState& run) {
  StageMessages(run);
  run.messages_open = false;
}
