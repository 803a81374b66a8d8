#include "core/runHeap.h"

#include <malloc.h>

namespace runHeap {

bool keepBatchMemory()
{
    // Any one of these set stops the C library from moving its bounds by the blocks it sees freed,
    // so all three are set: left to itself, it let the heap shrink and grow by a few pages around
    // every batch.
    bool set = mallopt(M_TRIM_THRESHOLD, int(kKeptBytes)) == 1;
    set = mallopt(M_TOP_PAD, int(kPadBytes)) == 1 && set;
    set = mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes)) == 1 && set;
    return set;
}

} // namespace runHeap
