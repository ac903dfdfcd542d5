// The Windows heap needs no preparing: nothing here.
#include "platform/run_memory.h"

void PrepareRunMemory() {}
