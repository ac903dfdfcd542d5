// What the processor offers beyond the baseline the program is built for.
#pragma once

// x86 carry-less multiplication (PCLMULQDQ) with SSE4.1, usable here. Read
// from what the C library found at start where it keeps that: asking the
// processor itself (cpuid) costs tens of microseconds a question in a
// virtual machine, more than the instructions it would save in a run.
bool HasCarrylessMultiply();
