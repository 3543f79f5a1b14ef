#pragma once
// Work of many independent system calls shared by two threads: a directory's files are
// statted and read mostly in the kernel, where a second core takes half of the time.
#include <cstddef>
#include <functional>
#include <memory>

namespace platform::dos {

// A helper thread kept for one job after another (the batches of one search), so that it
// is started once; stopped and joined with its owner, which it never outlives. It starts
// on another CPU than its owner's, and the two wait awake for a moment before they sleep,
// where two CPUs are theirs: a sleeping thread wakes only some tens of microseconds later.
class TwoThreads {
 public:
  TwoThreads();
  ~TwoThreads();
  TwoThreads(TwoThreads&& other) noexcept;
  TwoThreads& operator=(TwoThreads&& other) noexcept;

  // Calls work(begin, end) over parts of [0, count), each part once: this thread and the
  // helper (which takes no signals) take the next part as they come free, so that a helper
  // kept waiting for its core costs nothing. This thread does all when count is below
  // worthAThread or no helper can be started. Returns when all is done and the helper has
  // left the work. work must be safe on two threads at once over different parts.
  void run(size_t count, size_t worthAThread, const std::function<void(size_t begin, size_t end)>& work);

 private:
  struct Helper;
  void stop();
  std::unique_ptr<Helper> helper_;  // once one was started
};

}  // namespace platform::dos
