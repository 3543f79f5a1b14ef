#pragma once
// Work of many independent system calls, shared by two threads: the machines these run on
// have at least two cores, and a directory's files are read mostly in the kernel.
#include <cstddef>
#include <functional>

namespace platform::dos {

// Calls work(begin, end) over the two halves of [0, count): the second on a helper thread
// (which takes no signals) when count is at least worthAThread and one can be started,
// otherwise the whole on the calling thread. Returns when both are done; the helper never
// outlives the call. work must be safe on two threads at once over different parts.
void onTwoThreads(size_t count, size_t worthAThread, const std::function<void(size_t begin, size_t end)>& work);

}  // namespace platform::dos
