// The heap as the programs set it for their runs: what a batch frees stays for the next one, up to
// a bound past which it is handed back.
#include "core/runHeap.h"

#include <malloc.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Takes total bytes in blocks small enough to come from the heap, frees them, newest first, and
// returns what is then free at the heap's top.
std::size_t freeTopAfterBatch(std::size_t total)
{
    constexpr std::size_t kBlock = 96 * 1024;   // below the size that is mapped on its own
    std::vector<void *> blocks;
    blocks.reserve(total / kBlock);
    for (std::size_t taken = 0; taken < total; taken += kBlock) {
        blocks.push_back(std::malloc(kBlock));
        // Touched, as a batch's memory is: a page handed back is faulted in again.
        static_cast<char *>(blocks.back())[0] = 1;
    }
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
    return mallinfo2().keepcost;
}

TEST(RunHeap, KeepsWhatABatchFreesUpToItsBoundAndHandsBackTheRest)
{
    ASSERT_TRUE(runHeap::keepBatchMemory());
    // What a batch freed stays for the next batch (the C library's own bound would hand back all
    // but a page or two above 128 KB).
    EXPECT_GE(freeTopAfterBatch(std::size_t(512) << 10), std::size_t(512) << 10);
    // A run's 12 MB page cache given up: the heap goes back to what it kept before.
    EXPECT_LE(freeTopAfterBatch(std::size_t(12) << 20), runHeap::kKeptBytes);
}

} // namespace
