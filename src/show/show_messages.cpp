// The host's external messages: the index MessPnt.Ext (a count and 8-byte
// records of player, position, length) and the encoded text Mess.Ext (each
// character + 13, each line ended by byte 26), decoded and grouped by player.
// Both files are streamed: the index record by record, the text one message
// at a time, so a huge or lying index costs only what is printed.
#include <algorithm>
#include <map>

#include "data/little_endian.h"
#include "show/show.h"

// Marks each record whose bytes of Mess.Ext an earlier record already holds,
// so that a text is read once however many records point into it. The
// records that came first own their bytes: a map of disjoint ranges, by
// start, finds the neighbours of a new range in log time.
static void MarkOverlaps(ShowContext& ctx, MessageFiles& messages) {
  struct Owned {
    uint64_t end;
    uint32_t number;
  };
  std::map<uint64_t, Owned> owned;
  uint32_t overlapping = 0;
  const MessageRecord* first = nullptr;
  for (MessageRecord& r : messages.records) {
    uint64_t start = static_cast<uint64_t>(r.position) - 1, end = start + r.length;
    if (r.position == 0 || r.length == 0 || end > messages.text_size) continue;
    auto next = owned.lower_bound(start);
    if (next != owned.end() && next->first < end) r.overlaps = next->second.number;
    if (next != owned.begin() && std::prev(next)->second.end > start)
      r.overlaps = std::prev(next)->second.number;
    if (r.overlaps == 0) {
      owned.emplace(start, Owned{end, r.number});
      continue;
    }
    overlapping++;
    if (first == nullptr) first = &r;
  }
  if (first == nullptr) return;
  ReportProblem(ctx, kMessageIndexName,
                std::to_string(overlapping) +
                    (overlapping == 1 ? " record overlaps" : " records overlap") +
                    " the text of an earlier one (first: record " + std::to_string(first->number) +
                    " in the text of record " + std::to_string(first->overlaps) +
                    "); each text is shown once");
}

void LoadMessages(ShowContext& ctx, MessageFiles& messages) {
  BinaryFile index;
  OpenResult index_opened = BinOpenReadOnly(index, ctx.dir + kMessageIndexName);
  OpenResult text_opened = BinOpenReadOnly(messages.text, ctx.dir + kMessageTextName);
  // Neither file: the host has no external messages yet.
  if (index_opened == OPEN_MISSING && text_opened == OPEN_MISSING) return;
  if (index_opened != OPEN_OK) {
    ReportProblem(ctx, kMessageIndexName,
                  index_opened == OPEN_MISSING ? "no such file" : "cannot be opened");
    return;
  }
  if (text_opened != OPEN_OK) {
    ReportProblem(ctx, kMessageTextName,
                  text_opened == OPEN_MISSING ? "no such file" : "cannot be opened");
    return;
  }
  uint32_t index_size = 0, text_size = 0;
  if (!BinSize(index, index_size)) {
    ReportProblem(ctx, kMessageIndexName, "cannot be read");
    return;
  }
  if (!BinSize(messages.text, text_size)) {
    ReportProblem(ctx, kMessageTextName, "cannot be read");
    return;
  }
  messages.text_size = text_size;
  uint8_t head[kMessageIndexHeader];
  if (index_size < kMessageIndexHeader || !BinRead(index, head, kMessageIndexHeader)) {
    ReportProblem(ctx, kMessageIndexName,
                  "has " + std::to_string(index_size) + " bytes, too short for the message count");
    return;
  }
  messages.present = true;
  messages.count = GetU16(head);
  uint64_t held = (static_cast<uint64_t>(index_size) - kMessageIndexHeader) / kMessagePointerSize;
  uint32_t count = messages.count;
  if (held < count) {
    ReportProblem(ctx, kMessageIndexName,
                  "counts " + std::to_string(count) + " messages but holds " +
                      std::to_string(held) + " records");
    count = static_cast<uint32_t>(held);
  }
  messages.records.reserve(count);
  for (uint32_t n = 1; n <= count; n++) {
    uint8_t record[kMessagePointerSize];
    if (!BinRead(index, record, kMessagePointerSize)) {
      ReportProblem(ctx, kMessageIndexName, "cannot be read");
      break;
    }
    MessageRecord read{n, 0, 0, 0};
    DecodeMessagePointer(record, read.player, read.position, read.length);
    messages.records.push_back(read);
  }
  BinClose(index);
  MarkOverlaps(ctx, messages);
  // By player, each player's messages in index order: one sort, not a pass
  // over all messages per player.
  std::stable_sort(
      messages.records.begin(), messages.records.end(),
      [](const MessageRecord& a, const MessageRecord& b) { return a.player < b.player; });
}

// The character a byte of Mess.Ext stands for, as UTF-8: the game's 8-bit
// code; '?' where the encoding does not tell (byte 20 is every code from 243
// up, and no code gives a byte below the shift).
static void AppendDecoded(std::string& line, uint8_t byte) {
  if (byte < kMessageCharShift || byte == kMessageOverflowByte) line += '?';
  else AppendGameChar(line, static_cast<uint8_t>(byte - kMessageCharShift));
}

MessageRead ReadMessageLines(MessageFiles& messages, const MessageRecord& record,
                             std::vector<std::string>& lines, std::string& problem) {
  lines.clear();
  uint64_t end = static_cast<uint64_t>(record.position) - 1 + record.length;
  if (record.position == 0 || end > messages.text_size) {
    problem = "record " + std::to_string(record.number) + " lies outside Mess.Ext (" +
              std::to_string(messages.text_size) + " bytes); not read";
    return MESSAGE_OUTSIDE;
  }
  if (record.overlaps != 0) {
    problem =
        "overlaps the text of message " + std::to_string(record.overlaps) + "; not shown again";
    return MESSAGE_OVERLAP;
  }
  std::vector<uint8_t> bytes(record.length);
  if (!BinSeek(messages.text, record.position - 1) ||
      (record.length > 0 && !BinRead(messages.text, bytes.data(), record.length))) {
    problem = "message " + std::to_string(record.number) + " cannot be read from Mess.Ext";
    return MESSAGE_BROKEN;
  }
  std::string line;
  for (uint8_t byte : bytes) {
    if (byte == kMessageLineEnd) {
      lines.push_back(line);
      line.clear();
    } else {
      AppendDecoded(line, byte);
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
    problem =
        "message " + std::to_string(record.number) + " does not end with a line end (byte 26)";
    return MESSAGE_BROKEN;
  }
  return MESSAGE_WHOLE;
}

void PrintMessages(ShowContext& ctx, MessageFiles& messages, bool json) {
  FILE* out = ctx.out;
  const std::vector<MessageRecord>& records = messages.records;
  if (json) {
    std::fprintf(out, "{\"files_present\": %s, \"count\": %u, \"players\": [",
                 messages.present ? "true" : "false", messages.count);
  } else if (!messages.present) {
    std::fprintf(out, "Messages of MessPnt.Ext and Mess.Ext: none\n");
    return;
  } else {
    std::fprintf(out, "Messages of MessPnt.Ext and Mess.Ext: %u\n", messages.count);
  }
  std::vector<std::string> lines;
  for (size_t first = 0; first < records.size();) {
    size_t last = first;
    while (last < records.size() && records[last].player == records[first].player) last++;
    int player = records[first].player;
    size_t n = last - first;
    if (json)
      std::fprintf(out, "%s\n    {\"player\": %d, \"messages\": [", first ? "," : "", player);
    else std::fprintf(out, "Player %d: %zu message%s\n", player, n, n == 1 ? "" : "s");
    for (size_t i = first; i < last; i++) {
      const MessageRecord& m = records[i];
      std::string problem;
      MessageRead read = ReadMessageLines(messages, m, lines, problem);
      bool whole = read == MESSAGE_WHOLE;
      // Overlaps were stated once, when the index was read.
      if (read == MESSAGE_OUTSIDE) ReportProblem(ctx, kMessageIndexName, problem);
      if (read == MESSAGE_BROKEN) ReportProblem(ctx, kMessageTextName, problem);
      if (json) {
        std::fprintf(out,
                     "%s\n      {\"number\": %u, \"position\": %u, \"length\": %u, \"lines\": [",
                     i > first ? "," : "", m.number, m.position, m.length);
        for (size_t l = 0; l < lines.size(); l++)
          std::fprintf(out, "%s%s", l ? ", " : "", JsonString(lines[l]).c_str());
        std::fprintf(out, "], \"overlaps\": %s, \"problem\": %s}",
                     m.overlaps ? std::to_string(m.overlaps).c_str() : "null",
                     whole ? "null" : JsonString(problem).c_str());
        continue;
      }
      std::fprintf(out, "  message %u (index record at byte %u): position %u, length %u%s%s\n",
                   m.number, MessageRecordOffset(m.number), m.position, m.length,
                   m.overlaps ? ", " : "", m.overlaps ? problem.c_str() : "");
      // The empty lines that pad a message to its size say nothing here.
      size_t shown = lines.size();
      while (shown > 0 && lines[shown - 1].empty()) shown--;
      for (size_t l = 0; l < shown; l++)
        std::fprintf(out, "    |%s%s\n", lines[l].empty() ? "" : " ",
                     TerminalText(lines[l]).c_str());
    }
    if (json) std::fprintf(out, "]}");
    first = last;
  }
  if (json) std::fprintf(out, "%s]}", records.empty() ? "" : "\n  ");
}
