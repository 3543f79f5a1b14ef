#include "platform/dos/twothreads.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace platform::dos {

namespace {

// Small enough that neither thread is left with much when the other is done.
constexpr size_t partSize = 8;

using Work = std::function<void(size_t, size_t)>;

void takeParts(const Work& work, size_t count, std::atomic<size_t>& next) {
  for (;;) {
    size_t begin = next.fetch_add(partSize, std::memory_order_relaxed);
    if (begin >= count) return;
    work(begin, std::min(count, begin + partSize));
  }
}

// Sleeps while word holds value (or until woken); the kernel checks the value as it sleeps.
void sleepWhile(std::atomic<uint32_t>& word, uint32_t value) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void wakeOn(std::atomic<uint32_t>& word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace

// Each thread sleeps only after saying so and then finding that it still has to, and the
// other wakes it only when it said so: a job costs no system call but the wakings.
struct TwoThreads::Helper {
  pthread_t thread{};
  // The job open to the helper (0: none), and the job the helper is in (0: none). The
  // helper enters a job by setting helping and then finding the job still open; the
  // caller closes it by clearing open and then waiting until helping no longer holds it.
  std::atomic<uint32_t> open{0};
  std::atomic<uint32_t> helping{0};
  std::atomic<bool> helperAsleep{false};
  std::atomic<bool> callerAsleep{false};
  std::atomic<bool> stopping{false};
  const Work* work = nullptr;
  size_t count = 0;
  std::atomic<size_t> next{0};
  uint32_t jobs = 0;

  uint32_t nextJob() {
    if (++jobs == 0) ++jobs;
    return jobs;
  }

  static void* loop(void* self) {
    auto& helper = *static_cast<Helper*>(self);
    uint32_t seen = 0;
    for (;;) {
      uint32_t job = helper.open.load();
      if (helper.stopping.load()) return nullptr;
      if (job == 0 || job == seen) {
        helper.helperAsleep.store(true);
        if (helper.open.load() == job) sleepWhile(helper.open, job);
        helper.helperAsleep.store(false);
        continue;
      }
      seen = job;
      helper.helping.store(job);
      if (helper.open.load() == job) takeParts(*helper.work, helper.count, helper.next);
      helper.helping.store(0);
      if (helper.callerAsleep.load()) wakeOn(helper.helping);
    }
  }
};

TwoThreads::TwoThreads() = default;

TwoThreads::~TwoThreads() { stop(); }

TwoThreads::TwoThreads(TwoThreads&& other) noexcept = default;

TwoThreads& TwoThreads::operator=(TwoThreads&& other) noexcept {
  if (this != &other) {
    stop();
    helper_ = std::move(other.helper_);
  }
  return *this;
}

void TwoThreads::stop() {
  if (!helper_) return;
  helper_->stopping.store(true);
  helper_->open.store(helper_->nextJob());
  wakeOn(helper_->open);
  pthread_join(helper_->thread, nullptr);
  helper_.reset();
}

void TwoThreads::run(size_t count, size_t worthAThread, const Work& work) {
  if (count < worthAThread) {
    work(0, count);
    return;
  }
  if (!helper_) {
    auto helper = std::make_unique<Helper>();
    pthread_attr_t attributes;
    sigset_t every;
    sigfillset(&every);
    bool started = pthread_attr_init(&attributes) == 0;
    if (started) {
      started = pthread_attr_setsigmask_np(&attributes, &every) == 0 &&
                pthread_create(&helper->thread, &attributes, Helper::loop, helper.get()) == 0;
      pthread_attr_destroy(&attributes);
    }
    if (!started) {
      work(0, count);
      return;
    }
    helper_ = std::move(helper);
  }
  Helper& helper = *helper_;
  helper.work = &work;
  helper.count = count;
  helper.next.store(0);
  uint32_t job = helper.nextJob();
  helper.open.store(job);
  if (helper.helperAsleep.load()) wakeOn(helper.open);
  takeParts(work, count, helper.next);
  helper.open.store(0);
  while (helper.helping.load() == job) {
    helper.callerAsleep.store(true);
    if (helper.helping.load() == job) sleepWhile(helper.helping, job);
    helper.callerAsleep.store(false);
  }
}

}  // namespace platform::dos
