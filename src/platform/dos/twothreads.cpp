#include "platform/dos/twothreads.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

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

}  // namespace

struct TwoThreads::Helper {
  pthread_t thread{};
  std::mutex mutex;
  std::condition_variable wake;  // a job or the stop for the helper
  std::condition_variable left;  // the helper left the job
  const Work* work = nullptr;    // the job open to the helper, while it is
  size_t count = 0;
  std::atomic<size_t> next{0};
  uint64_t job = 0;
  bool helping = false;
  bool stopping = false;

  static void* loop(void* self) {
    auto& helper = *static_cast<Helper*>(self);
    std::unique_lock lock(helper.mutex);
    uint64_t seen = 0;
    for (;;) {
      helper.wake.wait(lock, [&] { return helper.stopping || helper.job != seen; });
      if (helper.stopping) return nullptr;
      seen = helper.job;
      if (helper.work == nullptr) continue;  // done before the helper came to it
      const Work& work = *helper.work;
      helper.helping = true;
      lock.unlock();
      takeParts(work, helper.count, helper.next);
      lock.lock();
      helper.helping = false;
      helper.left.notify_one();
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
  {
    std::lock_guard lock(helper_->mutex);
    helper_->stopping = true;
  }
  helper_->wake.notify_one();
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
  {
    std::lock_guard lock(helper.mutex);
    helper.work = &work;
    helper.count = count;
    helper.next.store(0, std::memory_order_relaxed);
    ++helper.job;
  }
  helper.wake.notify_one();
  takeParts(work, count, helper.next);
  std::unique_lock lock(helper.mutex);
  helper.work = nullptr;
  helper.left.wait(lock, [&] { return !helper.helping; });
}

}  // namespace platform::dos
