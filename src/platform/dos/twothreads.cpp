#include "platform/dos/twothreads.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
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

int64_t monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A thread woken from sleep is running again only some tens of microseconds later (more
// in a virtual machine), about the time of a part of work: the gaps between the jobs of
// a search, and the helper's last part, are waited out awake for as long as this.
constexpr int64_t awakeWaitNanoseconds = 100'000;

void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  __asm__ __volatile__("yield");
#endif
}

// Waits awake while word holds value, for awakeWaitNanoseconds at most; true when it no
// longer holds it.
bool changedSoon(const std::atomic<uint32_t>& word, uint32_t value) {
  int64_t until = monotonicNanoseconds() + awakeWaitNanoseconds;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (word.load() != value) return true;
      pauseBriefly();
    }
    if (monotonicNanoseconds() > until) return false;
  }
}

// The CPUs this thread may run on, less the one it runs on now: a thread it starts there
// runs at once, where on its own CPU it would wait for this one to sleep or be preempted
// (milliseconds, for a thread that makes system calls without blocking). None when this
// thread may run on one CPU only.
bool otherCpus(cpu_set_t& others, cpu_set_t& allowed) {
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return false;
  int here = sched_getcpu();
  if (here < 0 || here >= CPU_SETSIZE) return false;
  others = allowed;
  CPU_CLR(here, &others);
  return true;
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
  // Started on another CPU than its owner's, then given back every CPU its owner may use.
  // Only then do the two wait awake: on one CPU, waiting awake keeps the other waiting.
  cpu_set_t allowed{};
  bool placed = false;

  uint32_t nextJob() {
    if (++jobs == 0) ++jobs;
    return jobs;
  }

  static void* loop(void* self) {
    auto& helper = *static_cast<Helper*>(self);
    if (helper.placed) sched_setaffinity(0, sizeof helper.allowed, &helper.allowed);
    uint32_t seen = 0;
    for (;;) {
      uint32_t job = helper.open.load();
      if (helper.stopping.load()) return nullptr;
      if (job == 0 || job == seen) {
        if (helper.placed && changedSoon(helper.open, job)) continue;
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
      cpu_set_t others;
      helper->placed = otherCpus(others, helper->allowed) &&
                       pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0;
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
    if (helper.placed && changedSoon(helper.helping, job)) continue;
    helper.callerAsleep.store(true);
    if (helper.helping.load() == job) sleepWhile(helper.helping, job);
    helper.callerAsleep.store(false);
  }
}

}  // namespace platform::dos
