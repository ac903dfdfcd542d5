// The extended key codes that ANSI escape sequences stand for: function keys
// F1 to F10 give 59 to 68, the cursor and editing keys the codes of the
// keyboard the program was made for (up 72, down 80, left 75, right 77,
// Home 71, End 79, PgUp 73, PgDn 81, Ins 82, Del 83).
#pragma once

// The extended code of a sequence given without its leading ESC, such as
// "[A", "OP" or "[15~"; -1 when no key sends that sequence.
int EscapeKeyCode(const char* sequence);
