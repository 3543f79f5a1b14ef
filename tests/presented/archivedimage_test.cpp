// Archives made by Debian's zip, gzip, bzip2 and xz as the DOS search shows them with every
// container open: the one TRD, SCL or Hobeta file inside as that disk or file, its first
// bytes read as the panels' scan reads them; an archive of several or none as the plain
// file it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "containers/scldisk.h"
#include "presented/containerbytes.h"
#include "presented/containerpresenter.h"
#include "support/testmachine.h"
#include "support/zximages.h"

namespace {

namespace fs = std::filesystem;
using presentedtest::bytesOf;
using testing_support::writeFile;

class ArchivedImageTest : public testing_support::MachineTest {
 protected:
  presented::ContainerPresenter presenter;
  ArchivedImageTest() { machine.dos.setPresentedFiles(&presenter); }

  void archive(std::vector<std::string> argv) {
    argv[0] = "/usr/bin/" + argv[0];
    ASSERT_EQ(testing_support::runProcess(argv, drive.path(), "/dev/null", "/dev/null", "/dev/null"), 0) << argv[0];
  }
};

TEST_F(ArchivedImageTest, TheOneContainerInsideIsShownAndOthersStayPlainFiles) {
  std::string image = testing_support::threeFileDisk();
  std::vector<uint8_t> scl;
  ASSERT_TRUE(sclOfDisk(bytesOf(image), scl));
  std::string hobeta = testing_support::hobetaOf({"code", 'C', 32768, 300, 2});
  writeFile(drive / "disk.trd", image);
  writeFile(drive / "cut.trd", image.substr(0, 8192));
  writeFile(drive / "disk.scl", std::string(scl.begin(), scl.end()));
  writeFile(drive / "code.$c", hobeta);
  writeFile(drive / "notes.txt", "a text beside the image\n");
  archive({"zip", "-q", "one.zip", "disk.trd", "notes.txt"});
  archive({"zip", "-q", "two.zip", "disk.trd", "disk.scl"});
  archive({"zip", "-q", "none.zip", "notes.txt"});
  archive({"gzip", "-k", "disk.scl"});
  archive({"bzip2", "-k", "cut.trd"});
  archive({"xz", "-k", "code.$c"});
  // Every entry of the drive's root as the search reports it, and its first bytes as the
  // search reads them, by host name.
  std::map<std::string, platform::dos::FindResult> listed;
  std::map<std::string, std::string> firstBytes;
  platform::dos::FindState search;
  platform::dos::FindResult found;
  for (bool more = machine.dos.findFirst("C:\\*.*", 0, search, found); more; more = machine.dos.findNext(search, found)) {
    const std::string& name = search.hostNames[search.next - 1];
    listed[name] = found;
    char head[17] = {};
    uint32_t done = 0;
    if (machine.dos.readFound(search, 0, head, sizeof head, done)) firstBytes[name].assign(head, done);
  }
  struct Case {
    const char* hostName;
    int32_t size;  // 0: not presented
  };
  const Case cases[] = {
      {"one.zip", 655360},  // the image, its note passed over
      {"two.zip", 0},
      {"none.zip", 0},
      {"disk.scl.gz", 655360},  // an SCL file as its disk
      {"cut.trd.bz2", 655360},  // a cut image made whole
      {"code.$c.xz", static_cast<int32_t>(hobeta.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostName);
    ASSERT_TRUE(listed.contains(c.hostName));
    const platform::dos::FindResult& entry = listed[c.hostName];
    // Never marked read-only: the panels could not open it then; its writes are refused.
    EXPECT_EQ(entry.attribute & platform::dos::attrReadOnly, 0);
    EXPECT_EQ(entry.size, c.size == 0 ? static_cast<int32_t>(fs::file_size(drive / c.hostName)) : c.size);
  }
  // The Hobeta file's header, which the panels' scan tells a Hobeta file by.
  EXPECT_EQ(firstBytes["code.$c.xz"], hobeta.substr(0, 17));
}

}  // namespace
