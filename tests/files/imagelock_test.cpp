// The panels' writers take the image's lock: one held too long by another program stops
// them, the image untouched; and a lock is always of the file the path names now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <functional>
#include <thread>

#include "files/imagelock.h"
#include "platform/pendingtemporary.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/zxtest.h"

namespace {

using zxtest::FileBuffer;

class ImageLockTest : public zxtest::ZxTest {
 protected:
  ImageLockTest() { ::setenv("VELMORA_LOCK_WAIT", "0", 1); }
  ~ImageLockTest() override { ::unsetenv("VELMORA_LOCK_WAIT"); }
};

TEST_F(ImageLockTest, ThePanelsWritersLeaveAnImageLockedTooLongAlone) {
  ASSERT_TRUE(createImage(dos("A.TRD"), "locked"));
  FileBuffer file;
  makeFile(file, "one", 'C', 2, 1);
  ASSERT_TRUE(appendFile(dos("A.TRD"), file.file));
  ASSERT_TRUE(writeHobetaFile(dos("IN.$C"), file.file));
  const std::string before = bytes("A.TRD");
  int held = ::open(host("A.TRD").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::pair<const char*, std::function<bool()>> writers[] = {
      {"appendFile", [&] { return appendFile(dos("A.TRD"), file.file); }},
      {"addHobetaToImage", [&] { return addHobetaToImage(dos("IN.$C"), dos("A.TRD")) == addOk; }},
      {"markDeleted", [&] { return markDeleted(dos("A.TRD"), 0); }},
      {"packImage", [&] { return packImage(dos("A.TRD")); }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(write());
    EXPECT_EQ(bytes("A.TRD"), before);
  }
  EXPECT_EQ(addHobetaToImage(dos("IN.$C"), dos("A.TRD")), addSourceUnreadable) << "told as an I/O error";
  ::close(held);
  EXPECT_TRUE(markDeleted(dos("A.TRD"), 0)) << "free again";
}

TEST_F(ImageLockTest, AWriterThatWaitedThroughARenameLocksTheNewFile) {
  ::setenv("VELMORA_LOCK_WAIT", "5", 1);
  put("A.TRD", "old");
  int held = ::open(host("A.TRD").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ImageLock lock;
  std::string why;
  ImageLock::Taken taken = ImageLock::Taken::failed;
  std::thread waiter([&] { taken = lock.take(host("A.TRD").string(), why); });
  // The waiter has the old file open by now; another writer puts a new file in its place
  // and lets its lock of the old one go.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  put("NEW.TRD", "new");
  std::filesystem::rename(host("NEW.TRD"), host("A.TRD"));
  ::close(held);
  waiter.join();
  ASSERT_EQ(taken, ImageLock::Taken::locked) << why;
  char text[3];
  ASSERT_EQ(::pread(lock.fd(), text, 3, 0), 3);
  EXPECT_EQ(std::string(text, 3), "new");
}

// The temporary an ending signal finds is removed before the process ends by it.
TEST(PendingTemporary, AnEndingSignalRemovesIt) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    char name[] = "/tmp/pending-XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    pid_t child = ::fork();
    if (child == 0) {
      platform::removeTemporaryOnEndingSignals();
      platform::setPendingTemporary(name);
      ::raise(signal);
      ::_exit(0);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_NE(::access(name, F_OK), 0) << "the temporary is gone";
    ::unlink(name);
  }
}

}  // namespace
