// The processor's features as the C library found them at start.
#include "platform/processor.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)  // the GNU C library
// The header's inline tests are written in C (_Bool), which clang's C++
// does not take; they give a bool.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

bool HasCarrylessMultiply() { return CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSE4_1); }

#else

bool HasCarrylessMultiply() { return false; }

#endif
