// The console in use: the platform's, unless a test installed its own.
#include "platform/console.h"

static const ConsoleOps* console_override = nullptr;

void SetConsole(const ConsoleOps* ops) { console_override = ops; }

const ConsoleOps& Console() { return console_override ? *console_override : PlatformConsole(); }
