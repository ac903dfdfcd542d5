// The processor's features, asked of the processor (the compiler's runtime
// asks once, at start).
#include "platform/processor.h"

bool HasCarrylessMultiply() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#else
  return false;
#endif
}
