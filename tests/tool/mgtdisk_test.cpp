// MGT disks of the +D and DISCiPLE: the directory's files, their sector chains across both
// sides, the tape header a file keeps, and chains that cannot be followed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "containers/mgt.h"
#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

struct MgtDisk {
  Bytes image = Bytes(819200, 0);
  static size_t sectorOffset(uint8_t track, uint8_t number) {
    return (((track & 0x7F) * 2 + (track >> 7)) * 10 + (number - 1)) * size_t{512};
  }
  uint8_t* sector(uint8_t track, uint8_t number) { return image.data() + sectorOffset(track, number); }
  // Directory entry n: a file of type with a tape header (type, length, start, param,
  // autostart) whose bytes, the header's nine first, fill the sectors given in turn.
  void add(int n, uint8_t type, const char* name10, const uint8_t (&header)[9], const Bytes& data,
           std::initializer_list<std::pair<uint8_t, uint8_t>> sectors) {
    uint8_t* e = sector(static_cast<uint8_t>(n / 20), static_cast<uint8_t>(n % 20 / 2 + 1)) + (n % 2) * 256;
    e[0] = type;
    std::memcpy(e + 1, name10, 10);
    e[11] = 0;
    e[12] = static_cast<uint8_t>(sectors.size());
    e[13] = sectors.begin()->first;
    e[14] = sectors.begin()->second;
    std::memcpy(e + 211, header, 9);
    Bytes content(header, header + 9);
    content.insert(content.end(), data.begin(), data.end());
    size_t at = 0;
    for (auto it = sectors.begin(); it != sectors.end(); ++it) {
      // A sector off the disk is only named by the chain: there is nothing to fill.
      if (sectorOffset(it->first, it->second) + 512 > image.size()) continue;
      uint8_t* s = sector(it->first, it->second);
      size_t n510 = std::min<size_t>(510, content.size() > at ? content.size() - at : 0);
      std::memcpy(s, content.data() + at, n510);
      at += 510;
      auto next = it + 1;
      s[510] = next == sectors.end() ? 0 : next->first;
      s[511] = next == sectors.end() ? 0 : next->second;
    }
  }
};

// 600 bytes of code at 32768 over two sectors of side one, and a program of one line,
// autostart line 10, in a sector of side two.
MgtDisk twoFiles() {
  MgtDisk disk;
  Bytes code(600);
  for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(i * 7);
  disk.add(0, 4, "code      ", {3, 0x58, 0x02, 0x00, 0x80, 0, 0, 0, 0}, code, {{4, 1}, {4, 2}});
  Bytes line = {0, 10, 6, 0, 0xF5, '"', 'H', 'I', '"', 0x0D};
  disk.add(1, 1, "prog      ", {0, 10, 0, 0xCB, 0x5C, 10, 0, 10, 0}, line, {{0x84, 1}});
  return disk;
}

TEST(MgtDisk, FilesAndTheirTapeHeaders) {
  ToolDir dir;
  MgtDisk disk = twoFiles();
  writeFile(dir / "disk.mgt", text(disk.image));
  ToolResult listed = dir.run({"ls", "-l", "disk.mgt"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("  1  code.C       C  32768   600   3"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  2  prog.B       B     10    10   1"), std::string::npos) << listed.out;
  ASSERT_EQ(dir.run({"get", "disk.mgt", "code.C", "--as", "raw", "-o", "."}).exitCode, 0);
  std::string code = readFile(dir / "code.C");
  ASSERT_EQ(code.size(), 600u);
  EXPECT_EQ(static_cast<uint8_t>(code[599]), static_cast<uint8_t>(599 * 7));
  ASSERT_EQ(dir.run({"get", "disk.mgt", "prog.B", "--as", "tap", "-o", "."}).exitCode, 0);
  ToolResult fromTape = dir.run({"basic", "prog.B.tap", "--encoding", "utf8"});
  ToolResult fromDisk = dir.run({"basic", "disk.mgt", "prog.B", "--encoding", "utf8"});
  EXPECT_NE(fromDisk.out.find("PRINT \"HI\""), std::string::npos) << fromDisk.out;
  EXPECT_EQ(fromTape.out, fromDisk.out);
}

TEST(MgtDisk, ChainsThatCannotBeFollowedAreDamaged) {
  uint8_t header[9] = {3, 0x58, 0x02, 0x00, 0x80, 0, 0, 0, 0};
  MgtDisk loop;
  loop.add(0, 4, "loop      ", header, Bytes(900), {{4, 1}, {4, 2}});
  loop.sector(4, 2)[510] = 4;  // the last sector leads back to the first
  loop.sector(4, 2)[511] = 1;
  loop.sector(0, 1)[12] = 3;
  MgtDisk away;
  away.add(0, 4, "away      ", header, Bytes(1000), {{4, 1}, {90, 1}});
  Bytes cut = twoFiles().image;
  cut.pop_back();
  for (const Bytes* bad : {&loop.image, &away.image, &cut}) EXPECT_EQ(readMgt(*bad).result, ReadResult::damaged);
}

}  // namespace
