// Opening, appending to and closing the external message files. Offsets are
// 32-bit throughout, so a Mess.Ext beyond 64 KiB and index files counting up
// to 65535 messages work.
#include "messages/message_files.h"

#include "app/abort.h"
#include "app/command_line.h"
#include "data/little_endian.h"
#include "data/needs.h"
#include "platform/files.h"

MessageCursor message_cursor;
static BinaryFile mess_pnt;
static BinaryFile mess;

void ResetMessageFiles() {
  message_cursor = MessageCursor{};
  BinRelease(mess_pnt);
  BinRelease(mess);
}

static uint32_t NextMessageOffset() {
  return message_cursor.current.position + message_cursor.current.length - 1u;
}

static void OpenIndex() {
  uint8_t count[2] = {0, 0};
  OpenResult opened;
  if (OpenAt(mess_pnt, "MessPnt.Ext", 0, &opened)) {
    if (!BinRead(mess_pnt, count, 2)) Abort(31);
    message_cursor.message_count = GetU16(count);
  } else if (opened == OPEN_FAILED) {
    Abort(34);
  } else {
    if (!BinCreate(mess_pnt, MatchDir + "MessPnt.Ext")) Abort(30);
    message_cursor.message_count = 0;
    if (!BinWrite(mess_pnt, count, 2)) Abort(32);
  }
}

static void ReadLastRecord() {
  MessagePointer& current = message_cursor.current;
  uint16_t count = message_cursor.message_count;
  if (count == 0) {
    current.position = 1;
    current.length = 0;
    return;
  }
  uint8_t record[kMessagePointerSize];
  uint32_t at = 8u * count - 6u;
  if (!BinSeek(mess_pnt, at) || !BinRead(mess_pnt, record, kMessagePointerSize)) Abort(31);
  current.player = GetI16(record);
  current.position = GetU32(record + 2);
  current.length = GetU16(record + 6);
  // Positions count from 1; a record at 0 is no message the files can hold.
  if (current.position == 0) Abort(31);
}

static void OpenText() {
  uint32_t offset = NextMessageOffset();
  OpenResult opened;
  if (OpenAt(mess, "Mess.Ext", offset, &opened)) return;
  if (opened == OPEN_FAILED) Abort(39);
  if (!BinCreate(mess, MatchDir + "Mess.Ext")) Abort(35);
  BinSeek(mess, offset);
}

void OpenMessageFiles() {
  message_cursor.message_lines = 0;
  OpenIndex();
  ReadLastRecord();
  OpenText();
  messages_open = true;
}

void BeginMessage(int16_t player) {
  // One more record would pass the 16-bit count.
  if (message_cursor.message_count == 0xFFFF) Abort(32);
  message_cursor.message_lines = 0;
  message_cursor.current.position += message_cursor.current.length;
  message_cursor.current.length = 0;
  message_cursor.current.player = player;
}

std::string EncodeMessageLine(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size() && i < kMessageLineChars; i++) {
    unsigned c = static_cast<unsigned char>(text[i]);
    bytes.push_back(static_cast<char>(c <= 242 ? c + 13 : 20));
  }
  bytes.push_back(static_cast<char>(kMessageLineEnd));
  return bytes;
}

void WriteMessageLine(const std::string& text) {
  std::string bytes = EncodeMessageLine(text);
  if (!BinWrite(mess, reinterpret_cast<const uint8_t*>(bytes.data()),
                static_cast<uint32_t>(bytes.size())))
    Abort(37);
  message_cursor.message_lines++;
  message_cursor.current.length = static_cast<uint16_t>(message_cursor.current.length + bytes.size());
}

void EndMessage() {
  uint8_t record[kMessagePointerSize];
  PutI16(record, message_cursor.current.player);
  PutU32(record + 2, message_cursor.current.position);
  PutU16(record + 6, message_cursor.current.length);
  if (!BinWrite(mess_pnt, record, kMessagePointerSize)) Abort(32);
  message_cursor.message_count++;
}

void CloseMessageFiles() {
  uint8_t count[2];
  PutU16(count, message_cursor.message_count);
  if (!BinSeek(mess_pnt, 0) || !BinWrite(mess_pnt, count, 2)) Abort(32);
  messages_open = false;
  if (!BinClose(mess_pnt)) Abort(33);
  if (!BinClose(mess)) Abort(38);
}

bool CloseMessHandle() { return BinClose(mess); }
bool CloseMessPntHandle() { return BinClose(mess_pnt); }
