// The fatal-error codes of Riftlane and their messages, in one table.
#pragma once

#include <cstdint>
#include <string>

constexpr size_t kMaxErrorMessage = 84;

// The message of a code as Abort shows it (without the "Error: " prefix).
std::string ErrorMessage(int16_t code);
