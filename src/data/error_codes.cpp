// The error table's entries and the messages of the codes.
#include "data/run_error.h"

#include <iterator>
#include <string_view>

// Turns each row of RIFTLANE_ERRORS into a table entry, with the code's name also kept as text.
// Messages are looked up there by code, while the raising functions throw a RunError and so do not
// return to their callers.
#define RIFTLANE_ERROR_ENTRY(name, code, file, message) {name, #name, file, message},
static const ErrorEntry kErrors[] = {RIFTLANE_ERRORS(RIFTLANE_ERROR_ENTRY)};
#undef RIFTLANE_ERROR_ENTRY

const ErrorEntry* ErrorTableBegin() { return std::begin(kErrors); }
const ErrorEntry* ErrorTableEnd() { return std::end(kErrors); }

// The first entry with the code wins; null when none has it.
const ErrorEntry* FindError(int16_t code) {
  for (const ErrorEntry& entry : kErrors)
    if (entry.code == code) return &entry;
  return nullptr;
}

std::string ErrorMessage(int16_t code, const std::string& file) {
  if (code == 0 || code == -1) return "";
  const ErrorEntry* entry = FindError(code);
  std::string message =
      entry ? entry->message : "Error " + std::to_string(code) + ": This error is not documented.";
  // The entry's message must contain kAnyTurnFile, or replace throws on the failed find. The - 1
  // leaves out the terminating zero.
  if (entry && entry->file == std::string_view(kAnyTurnFile))
    message.replace(message.find(kAnyTurnFile), sizeof kAnyTurnFile - 1, file);
  // Cut after the file name is put in, so its length counts towards the limit.
  if (message.size() > kMaxErrorMessage) message.resize(kMaxErrorMessage);
  return message;
}

void Raise(const RunError& error) { throw error; }

void Raise(int16_t code) {
  RunError error;
  error.code = code;
  throw error;
}

void RaiseFile(int16_t code, const std::string& name, const FileFailure& failure, uint64_t needed) {
  RunError error;
  error.code = code;
  error.file = name;
  error.path = failure.path;
  error.reason = FailureReason(failure, needed);
  throw error;
}
