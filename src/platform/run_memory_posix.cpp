// The GNU C library maps each block of 128 KB or more on its own; a run's
// blocks stay below 1 MiB, so they all come from the heap.
#include "platform/run_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void PrepareRunMemory() {
#if defined(M_MMAP_THRESHOLD)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
