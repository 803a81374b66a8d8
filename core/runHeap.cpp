#include "core/runHeap.h"

#include <malloc.h>

namespace runHeap {

bool keepBatchMemory()
{
    // Left to itself, the C library keeps no more free at the top than it grows by at a time
    // (128 KB), so the heap shrank by a page or two and grew again around every batch. Blocks of
    // 128 KB and more stay mapped on their own and go back whole when freed.
    const bool kept = mallopt(M_TRIM_THRESHOLD, int(kKeptBytes)) == 1;
    return mallopt(M_TOP_PAD, int(kPadBytes)) == 1 && kept;
}

} // namespace runHeap
