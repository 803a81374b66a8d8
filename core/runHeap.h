// How the programs' heap treats the memory their long runs free and take again batch after batch.
#pragma once

#include <cstddef>

namespace runHeap {

// Memory free at the top of the heap is kept up to this much; past it, the rest is handed back.
constexpr std::size_t kKeptBytes = std::size_t(1) << 20;
// What the heap grows by beyond a request, and leaves itself after handing memory back.
constexpr std::size_t kPadBytes = std::size_t(256) << 10;

// Sets the process's heap so that what a run frees between batches and takes again (the engine's
// pages, each row's savepoint journal) stays at hand, up to kKeptBytes, rather than being handed
// back a page or two at a time and faulted in again at the next batch; beyond kKeptBytes it is
// handed back, so a program holds no more after a run than it did before. Call it first thing in
// main, before any thread starts. False when the C library refused a setting: the heap then works
// as it did, only slower.
bool keepBatchMemory();

} // namespace runHeap
