#include "platform/dos/twothreads.h"

#include <pthread.h>
#include <signal.h>

namespace platform::dos {

namespace {

struct Half {
  const std::function<void(size_t, size_t)>* work;
  size_t begin;
  size_t end;
};

void* runHalf(void* half) {
  const auto& [work, begin, end] = *static_cast<const Half*>(half);
  (*work)(begin, end);
  return nullptr;
}

bool started(pthread_t& helper, Half& half) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  sigset_t every;
  sigfillset(&every);
  bool ok = pthread_attr_setsigmask_np(&attributes, &every) == 0 &&
            pthread_create(&helper, &attributes, runHalf, &half) == 0;
  pthread_attr_destroy(&attributes);
  return ok;
}

}  // namespace

void onTwoThreads(size_t count, size_t worthAThread, const std::function<void(size_t, size_t)>& work) {
  size_t middle = count / 2;
  Half second{&work, middle, count};
  pthread_t helper{};
  if (count < worthAThread || !started(helper, second)) {
    work(0, count);
    return;
  }
  work(0, middle);
  pthread_join(helper, nullptr);
}

}  // namespace platform::dos
