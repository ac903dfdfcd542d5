// The report: each line a layer writes joins the run's pending lines and
// reaches the log and then the screen with them at the next flush, which
// comes before any other file operation (the match folder's hook), before
// the key wait, at the end of the run, and when the lines fill the room they
// gather in (then from within WriteLog). A log write that fails is reported
// as at the line it met, the screen showing the lines up to that one.
// NumStr writes the numbers of the lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/run_state.h"

constexpr size_t kMaxLine = 255;

void WriteLog(RunState& run, std::string_view line);
// Room for bytes more in the pending lines, made when they are short of it
// (the lines before sent out first).
void MakeReportRoom(RunState& run, size_t bytes);
// The same as WriteLog for a line that already ends in kBatchLineEnd, taken
// in one piece; inline, as the travel phases write one or two for every ship.
inline void WriteLogEnded(RunState& run, std::string_view line_and_end) {
  LineBatch& pending = run.pending_lines;
  if (pending.text.size() + line_and_end.size() > pending.text.capacity() ||
      pending.ends.size() == pending.ends.capacity())
    MakeReportRoom(run, line_and_end.size());
  pending.text.append(line_and_end.data(), line_and_end.size());
  pending.ends.push_back(static_cast<uint32_t>(pending.text.size()));
}
// Writes the pending lines; raises 16 when the log refuses one.
void FlushReport(RunState& run);
// Flushes the pending lines and lets go of the room they had, for a large
// block of memory that follows: it takes the pages the lines touched
// instead of new ones. Lines written later find new room.
void ReleaseReportRoom(RunState& run);
// Makes the flush the match folder's hook before each file operation.
void AttachReport(RunState& run);
bool CloseLogFile(RunState& run);  // closes the log handle; the caller clears log_open first
// The ending signals are held for the whole run; one that arrived takes
// effect here, after the pending lines are out, unless the game files are
// being changed (then it waits for the end of the changes).
void EndIfSignalled(RunState& run);

// Integer to text, right-aligned to width (0: as long as it needs); a number
// too wide for its width is written as that many "+".
std::string NumStr(int16_t value, int16_t width = 0);
// The pieces of a report line joined in one string of the size they need.
std::string Line(std::initializer_list<std::string_view> pieces);
// Cuts a composed text to the 255 characters of a report line.
std::string CutLine(std::string text);
