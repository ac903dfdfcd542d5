// Handing report lines to the run's sink, and writing numbers for them.
#include "data/report.h"

#include <utility>

void Report(RunState& run, std::string_view line) {
  if (run.report.line != nullptr) run.report.line(run.report.context, line);
}

std::string Line(std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string line;
  line.reserve(size);
  for (std::string_view piece : pieces) line += piece;
  return line;
}

std::string NumStr(int16_t value, int16_t width) {
  std::string text = std::to_string(value);
  if (width <= 0) return text;
  size_t w = width > 20 ? 20 : static_cast<size_t>(width);
  if (text.size() <= w) return std::string(w - text.size(), ' ') + text;
  return std::string(w, '+');
}

std::string CutLine(std::string text) {
  if (text.size() > kMaxLine) text.resize(kMaxLine);
  return text;
}
