// The processor's features as the C library found them at start.
#include "platform/processor.h"

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)  // the GNU C library
#include <sys/platform/x86.h>

bool HasCarrylessMultiply() { return CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSE4_1); }

#else

bool HasCarrylessMultiply() { return false; }

#endif
