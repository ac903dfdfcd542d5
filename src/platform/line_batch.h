// Lines gathered to go out together (to the log and the screen): their texts
// one after the other in one string, each followed by the CR LF that ends a
// line of a text file, and where each ends. A phase writes a line for every
// ship; held so, a thousand lines take two growing blocks of memory instead
// of a thousand small ones, and the log takes the text as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

constexpr char kBatchLineEnd[] = "\r\n";
constexpr size_t kBatchLineEndSize = 2;

struct LineBatch {
  std::string text;            // each line's text and its CR LF
  std::vector<uint32_t> ends;  // line i and its CR LF end at text[ends[i]]
};

inline size_t LineCount(const LineBatch& batch) { return batch.ends.size(); }

// Line i without its line end.
inline std::string_view LineAt(const LineBatch& batch, size_t i) {
  size_t start = i == 0 ? 0 : batch.ends[i - 1];
  return std::string_view(batch.text).substr(start, batch.ends[i] - kBatchLineEndSize - start);
}

inline void AddLine(LineBatch& batch, std::string_view line) {
  batch.text += line;
  batch.text.append(kBatchLineEnd, kBatchLineEndSize);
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
