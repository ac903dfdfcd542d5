// Lines gathered to go out together (to the log and the screen): their texts
// one after the other in one string, and where each ends. A phase writes a
// line for every ship; held so, a thousand lines take two growing blocks of
// memory instead of a thousand small ones, and a run touches fewer pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct LineBatch {
  std::string text;            // the lines' texts, without line ends
  std::vector<uint32_t> ends;  // line i ends at text[ends[i]]; it starts where line i - 1 ends
};

inline size_t LineCount(const LineBatch& batch) { return batch.ends.size(); }

inline std::string_view LineAt(const LineBatch& batch, size_t i) {
  size_t start = i == 0 ? 0 : batch.ends[i - 1];
  return std::string_view(batch.text).substr(start, batch.ends[i] - start);
}

inline void AddLine(LineBatch& batch, std::string_view line) {
  batch.text += line;
  batch.ends.push_back(static_cast<uint32_t>(batch.text.size()));
}

// Keeps the first count lines (all when there are no more).
inline void KeepLines(LineBatch& batch, size_t count) {
  if (count >= LineCount(batch)) return;
  batch.text.resize(count == 0 ? 0 : batch.ends[count - 1]);
  batch.ends.resize(count);
}

// Empties the batch; the room it had stays for the next lines.
inline void ClearLines(LineBatch& batch) {
  batch.text.clear();
  batch.ends.clear();
}

inline LineBatch LinesOf(std::initializer_list<std::string_view> lines) {
  LineBatch batch;
  for (std::string_view line : lines) AddLine(batch, line);
  return batch;
}
