// Opening, appending to and closing the external message files. Offsets are
// computed in 64 bits and checked against the 32-bit positions of the index,
// so a Mess.Ext beyond 64 KiB and index files counting up to 65535 messages
// work, and nothing ever wraps past 4 GiB.
#include "messages/message_files.h"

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
  error.path = run.message_index.failure.path;
  error.reason = reason;
  Raise(error);
}

static void OpenIndex(RunState& run) {
  BinaryFile& index = run.message_index;
  uint8_t count[2] = {0, 0};
  OpenResult opened;
  if (OpenAt(run, index, kMessageIndexName, 0, &opened)) {
    if (!BinRead(index, count, 2)) RaiseFile(E_INDEX_READ, kMessageIndexName, index.failure, 2);
    run.message_cursor.message_count = GetU16(count);
  } else if (opened == OPEN_FAILED) {
    RaiseFile(E_INDEX_OPEN, kMessageIndexName, index.failure);
  } else {
    BeginGameWrites(run);
    if (!BinCreate(index, run.folder, kMessageIndexName))
      RaiseFile(E_INDEX_CREATE, kMessageIndexName, index.failure);
    run.created.message_index = true;
    run.message_cursor.message_count = 0;
    if (!BinWrite(index, count, 2)) RaiseFile(E_INDEX_WRITE, kMessageIndexName, index.failure);
    run.created.message_index = false;  // a whole index of no messages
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
  BinaryFile& index = run.message_index;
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
  BinaryFile& text = run.message_text;
  OpenResult opened;
  if (OpenAt(run, text, kMessageTextName, offset, &opened)) return;
  if (opened == OPEN_FAILED) RaiseFile(E_TEXT_OPEN, kMessageTextName, text.failure);
  BeginGameWrites(run);
  if (!BinCreate(text, run.folder, kMessageTextName))
    RaiseFile(E_TEXT_CREATE, kMessageTextName, text.failure);
  BinSeek(text, offset);
}

void OpenMessageFiles(RunState& run) {
  OpenIndex(run);
  ReadLastRecord(run);
  OpenText(run);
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
  BeginGameWrites(run);
  cursor.current.position = static_cast<uint32_t>(position);
  cursor.current.length = 0;
  cursor.current.player = player;
}

// The encoded line appended to bytes.
static void AppendEncodedLine(std::string& bytes, const std::string& text) {
  size_t count = text.size() < kMessageLineChars ? text.size() : kMessageLineChars;
  size_t at = bytes.size();
  bytes.resize(at + count + 1);
  for (size_t i = 0; i < count; i++) {
    unsigned c = static_cast<unsigned char>(text[i]);
    bytes[at + i] = static_cast<char>(c <= kMessageHighestShifted ? c + kMessageCharShift
                                                                  : kMessageOverflowByte);
  }
  bytes[at + count] = static_cast<char>(kMessageLineEnd);
}

std::string EncodeMessageLine(const std::string& text) {
  std::string bytes;
  AppendEncodedLine(bytes, text);
  return bytes;
}

uint32_t EncodedMessageSize(const std::vector<std::string>& lines) {
  uint64_t size = 0;
  for (const std::string& line : lines)
    size += (line.size() < kMessageLineChars ? line.size() : kMessageLineChars) + 1;
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

void WriteMessageLines(RunState& run, const std::vector<std::string>& lines) {
  std::string bytes;
  bytes.reserve(EncodedMessageSize(lines));
  for (const std::string& line : lines) AppendEncodedLine(bytes, line);
  BinaryFile& file = run.message_text;
  if (!BinWrite(file, reinterpret_cast<const uint8_t*>(bytes.data()),
                static_cast<uint32_t>(bytes.size())))
    RaiseFile(E_TEXT_WRITE, kMessageTextName, file.failure);
  MessageCursor& cursor = run.message_cursor;
  cursor.current.length = static_cast<uint16_t>(cursor.current.length + bytes.size());
}

void EndMessage(RunState& run) {
  const MessagePointer& current = run.message_cursor.current;
  uint8_t record[kMessagePointerSize];
  EncodeMessagePointer(record, current.player, current.position, current.length);
  BinaryFile& index = run.message_index;
  if (!BinWrite(index, record, kMessagePointerSize))
    RaiseFile(E_INDEX_WRITE, kMessageIndexName, index.failure);
  run.message_cursor.message_count++;
}

void CloseMessageFiles(RunState& run) {
  BeginGameWrites(run);
  uint8_t count[2];
  PutU16(count, run.message_cursor.message_count);
  BinaryFile& index = run.message_index;
  if (!BinSeek(index, 0) || !BinWrite(index, count, 2))
    RaiseFile(E_INDEX_WRITE, kMessageIndexName, index.failure);
  run.messages_open = false;
  if (!BinClose(index)) RaiseFile(E_INDEX_CLOSE, kMessageIndexName, index.failure);
  if (!BinClose(run.message_text))
    RaiseFile(E_TEXT_CLOSE, kMessageTextName, run.message_text.failure);
}
