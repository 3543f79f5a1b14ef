// TR-DOS disks kept track by track: TRD to FDI and UDI and back, byte for byte, and FDI and
// UDI files as other writers make them (sectors out of order, a description, more header,
// more cylinders than a TRD holds), UDI's CRC (either writer's) and versions.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "containers/fdi.h"
#include "containers/identify.h"
#include "containers/udi.h"
#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

// The format's reference CRC routine run in a 32-bit signed register, as its first writer
// ran it: a right shift keeps the top bit.
uint32_t firstWritersCrc(const Bytes& bytes, size_t count) {
  int32_t crc = -1;
  for (size_t i = 0; i < count; ++i) {
    crc ^= -1 ^ bytes[i];
    for (int k = 8; k--;) {
      int32_t temp = -(crc & 1);
      crc >>= 1;
      crc ^= static_cast<int32_t>(0xEDB88320u) & temp;
    }
    crc ^= -1;
  }
  return static_cast<uint32_t>(crc);
}

// A UDI's size field and CRC made again after an edit: as the format describes the CRC, or
// as its first writer computed it.
void reseal(Bytes& udi, bool firstWriters = false) {
  put32(udi, 4, static_cast<uint32_t>(udi.size() - 4));
  uint32_t crc = firstWriters ? firstWritersCrc(udi, udi.size() - 4)
                              : static_cast<uint32_t>(crc32(0xFFFFFFFFul, udi.data(), static_cast<uInt>(udi.size() - 4)));
  put32(udi, udi.size() - 4, crc);
}

Bytes twoFiles() { return trdOf({{"first   ", 'C', 32768, 700, 3}, {"second  ", 'B', 300, 300, 2}}); }

TEST(TrackImages, TrdToFdiAndUdiAndBackIsByteIdentical) {
  REQUIRE_FIXTURES();
  ToolDir dir;
  std::vector<std::string> images = {"trd/disk2.trd", "trd/EyeAche.trd", "trd/256c-5.trd"};
  for (const std::string& trd : images) {
    SCOPED_TRACE(trd);
    dir.fixture(trd, "in.trd");
    for (const char* kind : {"fdi", "udi"}) {
      std::string image = std::string("in.") + kind;
      ToolResult to = dir.run({"convert", "in.trd", image});
      ASSERT_EQ(to.exitCode, 0) << to.err;
      ToolResult listed = dir.run({"ls", "-l", image});
      EXPECT_EQ(listed.exitCode, 0) << listed.err;
      EXPECT_EQ(listed.out.substr(listed.out.find('\n')), dir.run({"ls", "-l", "in.trd"}).out.substr(listed.out.find('\n')));
      ASSERT_EQ(dir.run({"convert", image, "back.trd"}).exitCode, 0);
      EXPECT_TRUE(readFile(dir / "back.trd") == readFile(dir / "in.trd"));
      // What get takes out (or refuses: disk2 holds two files of one name) is the TRD's.
      ToolResult got = dir.run({"get", image, "-O"});
      ToolResult fromTrd = dir.run({"get", "in.trd", "-O"});
      EXPECT_EQ(got.exitCode, fromTrd.exitCode);
      EXPECT_TRUE(got.out == fromTrd.out);
    }
  }
}

TEST(TrackImages, FdiAsOtherWritersMakeIt) {
  Bytes trd = twoFiles();
  Bytes fdi = writeFdi(trd, 2);
  // The sectors of track 1 listed in the interleaved order of a formatter, and a text.
  Bytes reordered = fdi;
  size_t track1 = 14 + 119;  // after the header and track 0's list
  for (int k = 0; k < 16; ++k) {
    int id = k % 2 == 0 ? k / 2 + 1 : k / 2 + 9;
    reordered[track1 + 7 + k * 7 + 2] = static_cast<uint8_t>(id);
    reordered[track1 + 7 + k * 7 + 5] = static_cast<uint8_t>((id - 1) * 256);
    reordered[track1 + 7 + k * 7 + 6] = static_cast<uint8_t>((id - 1) * 256 >> 8);
  }
  size_t textAt = reordered[8] | reordered[9] << 8;
  Container read = readFdi(reordered);
  ASSERT_EQ(read.result, ReadResult::ok) << read.problem;
  EXPECT_TRUE(read.decoded == trd);
  // A description text before the data, which moves on by its length.
  reordered.insert(reordered.begin() + static_cast<std::ptrdiff_t>(textAt), {'a', ' ', 'd', 'i', 's', 'k'});
  reordered[10] = static_cast<uint8_t>(textAt + 7);
  reordered[11] = static_cast<uint8_t>((textAt + 7) >> 8);
  Container described = readFdi(reordered);
  EXPECT_TRUE(described.decoded == trd);
  EXPECT_EQ(described.notes, std::vector<std::string>{"a disk"});
  EXPECT_EQ(guessFormat(fdi, fdi.size(), "disk.img"), Format::fdi);

  Bytes cut = fdi;
  cut.resize(cut.size() - 100);
  EXPECT_EQ(readFdi(cut).result, ReadResult::damaged);
  Bytes lying = fdi;
  lying[4] = 200;  // cylinders whose track lists run into the data
  EXPECT_EQ(readFdi(lying).result, ReadResult::damaged);
  // A header of 65535 cylinders of empty track lists: refused before 512 MB of tracks are made.
  Bytes endless = {'F', 'D', 'I', 0, 0xFF, 0xFF, 2, 0, 14, 0, 14, 0, 0, 0};
  endless.resize(14 + 65535 * 2 * 7, 0);
  Container refused = readFdi(endless);
  EXPECT_EQ(refused.result, ReadResult::damaged);
  EXPECT_EQ(refused.problem, "65535 cylinders, more than a disk numbers");
}

TEST(TrackImages, UdiWithMoreHeaderAndCylindersAndItsChecks) {
  Bytes trd = twoFiles();
  trd.resize(86 * 2 * 4096, 0);  // 86 cylinders, as real disks are formatted
  Bytes udi = writeUdi(trd, 2);
  EXPECT_EQ(udi[9], 85);
  EXPECT_EQ(guessFormat(udi, udi.size(), "x"), Format::udi);
  // A description block after the header, as the extra header length gives it.
  Bytes described = udi;
  described.insert(described.begin() + 16, {'d', 'e', 's', 'c'});
  described[12] = 4;
  reseal(described);
  Bytes firstWriters = udi;
  reseal(firstWriters, true);
  ASSERT_NE(firstWriters, udi);  // the two CRCs differ
  for (const Bytes* image : {&udi, &described, &firstWriters}) {
    Container read = readUdi(*image);
    ASSERT_EQ(read.result, ReadResult::ok) << read.problem;
    EXPECT_TRUE(read.decoded == trd);
    EXPECT_EQ(read.files.size(), 2u);
  }
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    bool sealed;
    ReadResult result;
  } cases[] = {
      {"a byte changed", 5000, 0x12, false, ReadResult::damaged},
      {"a later version", 8, 2, true, ReadResult::unknown},
      {"compressed", 0, 'u', true, ReadResult::unknown},
      {"a track not MFM", 16, 1, true, ReadResult::unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = udi;
    bad[c.at] = c.value;
    if (c.sealed) reseal(bad);
    EXPECT_EQ(readUdi(bad).result, c.result);
  }
  Bytes cut = udi;
  cut.resize(cut.size() - 1000);
  EXPECT_NE(readUdi(cut).problem.find("size field"), std::string::npos);
}

}  // namespace
