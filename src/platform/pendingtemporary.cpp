#include "platform/pendingtemporary.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

char pendingPath[PATH_MAX];
std::atomic<bool> pending{false};

extern "C" void removeAndEnd(int signalNumber) {
  int savedErrno = errno;
  removePendingTemporary();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered with the default action once the handler returns
  errno = savedErrno;
}

}  // namespace

void setPendingTemporary(const char* hostPath) {
  pending = false;
  size_t n = std::strlen(hostPath);
  if (n >= sizeof pendingPath) return;  // too long to name: left to the write to remove
  std::memcpy(pendingPath, hostPath, n + 1);
  pending = true;
}

void clearPendingTemporary() { pending = false; }

void removePendingTemporary() {
  if (pending.exchange(false)) unlink(pendingPath);
}

void removeTemporaryOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

}  // namespace platform
