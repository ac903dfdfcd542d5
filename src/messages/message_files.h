// The host's external message files: MessPnt.Ext, the index (a count and one
// 8-byte record per message), and Mess.Ext, the encoded text. Riftlane only
// appends after the last counted message; the run's messages and the new
// count are written with its other changes at its end (commit.h), through
// the handles opened here, which the step then closes.
// Offsets are 32-bit and never wrap: a message that would end past 4 GiB is
// refused before anything of it is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/run_state.h"

void OpenMessageFiles(RunState& run);
// Starts the next message for player, whose encoded lines take bytes bytes;
// fails with 32 before anything is written when the index is full or the
// message would end past the last offset the index can hold.
void BeginMessage(RunState& run, int16_t player, uint32_t bytes);
// Several lines of the message in one write; a full disk is reported by it.
void WriteMessageLines(RunState& run, const std::vector<std::string_view>& lines);
void EndMessage(RunState& run);
// The end of the phases' use of the files: the messages staged for the
// run's step, which closes both (33, 38 on failure).
void CloseMessageFiles(RunState& run);

// The encoded bytes of one line, end byte included.
std::string EncodeMessageLine(std::string_view text);
// The encoded size of a message of these lines.
uint32_t EncodedMessageSize(const std::vector<std::string_view>& lines);
