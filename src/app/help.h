// The help screen. It ends the program through Abort(-1).
#pragma once

[[noreturn]] void ShowHelp();
