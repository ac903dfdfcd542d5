// The host's external message files: MessPnt.Ext, the index (a count and one
// 8-byte record per message), and Mess.Ext, the encoded text. Riftlane only
// appends after the last counted message; the count is written at the close.
#pragma once

#include <cstdint>
#include <string>

#include "data/layouts.h"

struct MessagePointer {
  int16_t player;
  uint32_t position;  // 1-based position of the first byte in Mess.Ext
  uint16_t length;    // bytes of all encoded lines with their end bytes
};

struct MessageCursor {
  uint16_t message_count;
  int16_t message_lines;
  MessagePointer current;
};

extern MessageCursor message_cursor;

void OpenMessageFiles();  // the step of Needs for the letter m
void BeginMessage(int16_t player);
void WriteMessageLine(const std::string& text);
void EndMessage();
void CloseMessageFiles();  // the write-back's part

// The encoded bytes of one line, end byte included.
std::string EncodeMessageLine(const std::string& text);

// For Abort's close sequence: close one handle, result of the close.
bool CloseMessHandle();
bool CloseMessPntHandle();

void ResetMessageFiles();
