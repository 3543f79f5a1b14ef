// Hobeta files: the check value, reading, writing, extraction and the DOS name.
#include <gtest/gtest.h>

#include "zxformats/hobeta.h"
#include "zxformats/imagewriter.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;

// Checks Hobeta files against bytes the tests build themselves. header() lays out the 17 header
// bytes and hobetaFile() adds patterned sectors, and the results serve as input for the readers
// and as the expected output of the writer. Only the check value comes from the code under test,
// so ChecksumExamples pins it to fixed numbers and to a separate calculation. Buffers are filled
// with a marker byte before a load to show exactly how far it wrote.
class Hobeta : public zxtest::ZxTest {
 protected:
  // The 17 header bytes of a file, with its check value.
  static std::vector<uint8_t> header(const FileHeader& file, uint8_t sectors) {
    // Bytes 0 to 12 come from the file's header, 13 stays 0, 14 is the sector count, and 15 and 16
    // take the check value, low byte first. The two check bytes are still 0 when the sum is made,
    // and they are not part of it.
    std::vector<uint8_t> bytes(17);
    std::memcpy(bytes.data(), &file, 13);
    bytes[14] = sectors;
    uint16_t check = hobetaChecksum(bytes);
    bytes[15] = uint8_t(check);
    bytes[16] = uint8_t(check >> 8);
    return bytes;
  }
  static std::vector<uint8_t> hobetaFile(const FileHeader& file, uint8_t sectors, uint8_t seed) {
    std::vector<uint8_t> bytes = header(file, sectors);
    // Two sectors, for example, make 17 + 2 * 256 = 529 bytes.
    bytes.resize(17 + sectors * 256);
    zxtest::fillPattern(bytes.data() + 17, sectors * 256, seed);
    return bytes;
  }
};

TEST_F(Hobeta, ChecksumExamples) {
  uint8_t zeros[17] = {};
  // With all bytes 0 only the positions are left: 0 + 1 + ... + 14 = 105.
  EXPECT_EQ(hobetaChecksum(zeros), 105);
  std::vector<uint8_t> boot = header(zxtest::makeHeader("boot", 'B', 10, 1234), 5);
  EXPECT_EQ(hobetaChecksum(boot), 24260);
  // 24260 is 0x5EC4, stored low byte first.
  EXPECT_EQ(boot[15], 0xC4);
  EXPECT_EQ(boot[16], 0x5E);
  // The published rule: the sum of 257 * byte + its position.
  uint8_t bytes[17];
  // High bytes make the sum pass 16 bits: 257 * 3705 + 105 = 952290, which leaves 34786 in a
  // uint16_t. Byte 15 is 0xFF here, so a sum that ran on into the check bytes would differ.
  for (int i = 0; i < 17; ++i) bytes[i] = uint8_t(0xF0 + i);
  uint32_t published = 0;
  for (int i = 0; i < 15; ++i) published += 257u * bytes[i] + i;
  EXPECT_EQ(hobetaChecksum(bytes), uint16_t(published));
}

TEST_F(Hobeta, HeaderIsValidOnlyWithItsOwnCheckValue) {
  std::vector<uint8_t> file = hobetaFile(zxtest::makeHeader("prog", 'C', 32768, 300), 2, 1);
  putBytes("ANY.NAM", file);  // the name plays no part
  EXPECT_TRUE(hasValidHobetaHeader(dos("ANY.NAM")));
  for (int delta : {1, -1}) {
    std::vector<uint8_t> wrong = file;
    // Worked out on the joined 16-bit value, so that a carry or borrow reaches byte 16 as well.
    uint16_t check = uint16_t(wrong[15] | wrong[16] << 8) + delta;
    wrong[15] = uint8_t(check);
    wrong[16] = uint8_t(check >> 8);
    putBytes("WRONG.$C", wrong);
    EXPECT_FALSE(hasValidHobetaHeader(dos("WRONG.$C"))) << delta;
  }
  putBytes("SHORT.$C", std::vector<uint8_t>(file.begin(), file.begin() + 16));
  EXPECT_FALSE(hasValidHobetaHeader(dos("SHORT.$C")));
  EXPECT_FALSE(hasValidHobetaHeader(dos("MISSING.$C")));

  uint8_t untouched[17];
  // A marker, to show that a failed read leaves the caller's buffer alone.
  std::memset(untouched, 0x77, 17);
  EXPECT_FALSE(readHobetaHeader(dos("MISSING.$C"), untouched));
  EXPECT_EQ(untouched[0], 0x77);
  ASSERT_TRUE(readHobetaHeader(dos("ANY.NAM"), untouched));
  EXPECT_EQ(0, std::memcmp(untouched, file.data(), 17));
}

TEST_F(Hobeta, LoadTakesTheHeaderAndTheSectorsItAnnounces) {
  // 0 and 255 are the two ends of what the one-byte sector count can hold.
  for (uint8_t sectors : {uint8_t(0), uint8_t(3), uint8_t(255)}) {
    std::vector<uint8_t> file = hobetaFile(zxtest::makeHeader("load", 'C', 1, 2), sectors, sectors);
    file[15] ^= 0xFF;       // a damaged check value does not stop loading
    file.push_back(0x99);  // bytes after the sectors are ignored
    putBytes("LOAD.$C", file);
    FileBuffer buffer;
    std::memset(buffer.data.data(), 0xCC, buffer.data.size());
    ASSERT_TRUE(loadHobetaFile(dos("LOAD.$C"), buffer.file)) << int(sectors);
    EXPECT_TRUE(zxtest::sameHeader(buffer.file.header, zxtest::makeHeader("load", 'C', 1, 2)));
    EXPECT_EQ(buffer.file.sectorCount, sectors);
    EXPECT_EQ(0, std::memcmp(buffer.data.data(), file.data() + 17, sectors * 256));
    // The first byte after the announced sectors still has its marker, so neither the extra 0x99
    // nor anything else was written there.
    EXPECT_EQ(buffer.data[sectors * 256], 0xCC);
  }
}

TEST_F(Hobeta, LoadOfAFileShorterThanItsHeaderSaysGivesZerosAndFailure) {
  std::vector<uint8_t> file = hobetaFile(zxtest::makeHeader("cut", 'C', 1, 2), 4, 7);
  // The header announces 4 sectors, 1024 bytes, but only 300 follow. The load must keep those 300,
  // set the other 724 to zero and leave the buffer from 1024 on untouched.
  file.resize(17 + 300);
  putBytes("CUT.$C", file);
  FileBuffer buffer;
  std::memset(buffer.data.data(), 0xCC, buffer.data.size());
  EXPECT_FALSE(loadHobetaFile(dos("CUT.$C"), buffer.file));
  EXPECT_EQ(buffer.file.sectorCount, 4);
  EXPECT_EQ(0, std::memcmp(buffer.data.data(), file.data() + 17, 300));
  EXPECT_EQ(std::vector<uint8_t>(buffer.data.begin() + 300, buffer.data.begin() + 1024),
            std::vector<uint8_t>(1024 - 300, 0));
  EXPECT_EQ(buffer.data[1024], 0xCC);

  // A missing file, unlike a cut one, must not change the sector count.
  buffer.file.sectorCount = 9;
  EXPECT_FALSE(loadHobetaFile(dos("MISSING.$C"), buffer.file));
  EXPECT_EQ(buffer.file.sectorCount, 9);
}

TEST_F(Hobeta, WriteMakesExactlyHeaderAndSectorsReplacingAnOldFile) {
  for (uint16_t sectors : {uint16_t(0), uint16_t(5), uint16_t(255)}) {
    // Longer than the largest file written here, 17 + 255 * 256 = 65297 bytes, so a tail left from
    // the old file would show in the size.
    put("OUT.$B", std::string(100000, 'x'));
    FileBuffer buffer;
    makeFile(buffer, "boot", 'B', sectors, 4, 1234);
    ASSERT_TRUE(writeHobetaFile(dos("OUT.$B"), buffer.file));
    std::string written = bytes("OUT.$B");
    ASSERT_EQ(written.size(), 17u + sectors * 256);
    std::vector<uint8_t> expected = header(buffer.file.header, uint8_t(sectors));
    EXPECT_EQ(written.substr(0, 17), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(written[13], 0);
    EXPECT_EQ(uint8_t(written[14]), sectors);
    EXPECT_EQ(0, std::memcmp(written.data() + 17, buffer.data.data(), sectors * 256));
    EXPECT_TRUE(hasValidHobetaHeader(dos("OUT.$B")));
  }
  FileBuffer buffer;
  EXPECT_FALSE(writeHobetaFile("C:\\NODIR\\OUT.$B", buffer.file));
  EXPECT_EQ(driveContents().size(), 1u) << "no temporary is left";
}

TEST_F(Hobeta, ExtractWritesTheRecordAsAHobetaFile) {
  ASSERT_TRUE(createImage(dos("A.TRD"), "x"));
  FileBuffer source;
  makeFile(source, "elite", 'C', 3, 8, 700);
  ASSERT_TRUE(appendFile(dos("A.TRD"), source.file));
  extractToHobeta(dos("A.TRD"), 0, dos("ELITE.$C"));
  FileBuffer back;
  ASSERT_TRUE(loadHobetaFile(dos("ELITE.$C"), back.file));
  EXPECT_TRUE(hasValidHobetaHeader(dos("ELITE.$C")));
  EXPECT_TRUE(zxtest::sameHeader(back.file.header, source.file.header));
  EXPECT_EQ(back.file.sectorCount, 3);
  EXPECT_EQ(0, std::memcmp(back.data.data(), source.data.data(), 3 * 256));
}

TEST_F(Hobeta, ExtractOfARecordThatCannotBeReadWholeLeavesTheOldFile) {
  ASSERT_TRUE(createImage(dos("A.TRD"), "x"));
  FileBuffer source;
  makeFile(source, "elite", 'C', 3, 8);
  ASSERT_TRUE(appendFile(dos("A.TRD"), source.file));
  // Leaves track 0 and the first of the record's three sectors: the catalogue still lists the
  // file, but its data cannot be read whole.
  std::filesystem::resize_file(host("A.TRD"), 4096 + 256);  // the file's data is cut
  put("OLD.$C", "a good old file");
  extractToHobeta(dos("A.TRD"), 0, dos("OLD.$C"));
  extractToHobeta(dos("MISSING.TRD"), 0, dos("NEW.$C"));
  // Record numbers end at 127, so 200 names no record even in a good image.
  extractToHobeta(dos("A.TRD"), 200, dos("NEW.$C"));
  EXPECT_EQ(bytes("OLD.$C"), "a good old file");
  EXPECT_FALSE(exists("NEW.$C"));
  EXPECT_EQ(driveContents().size(), 2u);
}

TEST_F(Hobeta, NamesKeepSafeCharactersAndUnderscoreTheRest) {
  struct Case {
    std::string name;  // 8 bytes
    uint8_t type;
    std::string expected;
  };
  // The type follows a wider rule than the name: % and ~ become underscores in a name but stay as
  // a type.
  const Case cases[] = {
      {"boot    ", 'B', "boot____.$B"},
      {"Elite-2 ", 'C', "Elite_2_.$C"},
      {"\x01oot    ", 'B', "_oot____.$B"},
      {"        ", 'C', "________.$C"},
      {"!#$()09@", 'c', "!#$()09@.$c"},
      {"AZaz_%&'", '#', "AZaz____.$#"},
      {"{}~^`x\x7F\x80", 'C', "_____x__.$C"},
      {"UMTv2.3>", 'B', "UMTv2_3_.$B"},
      {"name\\/:*", 'b', "name____.$b"},
      // Type bytes that DOS names allow are kept, a blank too.
      {"pic1    ", '%', "pic1____.$%"},
      {"pic1    ", '~', "pic1____.$~"},
      {"pic1    ", ' ', "pic1____.$ "},
      // Type bytes that would change the path or that a DOS name cannot hold.
      {"pic1    ", '\\', "pic1____.$_"},
      {"pic1    ", '/', "pic1____.$_"},
      {"pic1    ", ':', "pic1____.$_"},
      {"pic1    ", '*', "pic1____.$_"},
      {"pic1    ", '?', "pic1____.$_"},
      {"pic1    ", 0x00, "pic1____.$_"},
      {"pic1    ", 0x1F, "pic1____.$_"},
      {"pic1    ", 0x7F, "pic1____.$_"},
      {"pic1    ", 0xFF, "pic1____.$_"},
      {"pic1    ", '.', "pic1____.$_"},
      {"pic1    ", '+', "pic1____.$_"},
      {"pic1    ", '|', "pic1____.$_"},
      {"pic1    ", '"', "pic1____.$_"},
  };
  for (const Case& c : cases) {
    // makeHobetaName() gets a bare pointer without a length, so each row must really hold 8 bytes.
    ASSERT_EQ(c.name.size(), 8u);
    EXPECT_EQ(makeHobetaName(reinterpret_cast<const uint8_t*>(c.name.data()), c.type), c.expected)
        << c.name << " type " << int(c.type);
  }
  // The 62 letters and digits and the six signs ! # $ ( ) @ make 68.
  EXPECT_EQ(hobetaNameChars.size(), 68u);
}

TEST_F(Hobeta, EveryTypeByteGivesANameDosCanCreateInTheDirectoryAsked) {
  const uint8_t name[8] = {'t', 'y', 'p', 'e', ' ', ' ', ' ', ' '};
  std::filesystem::create_directory(host("OUT"));
  // Several types share one name, such as 0x00 and 0x1F, which both end in $_, so create() must
  // also succeed where the file already exists.
  for (int type = 0; type < 256; ++type) {
    std::string hobetaName = makeHobetaName(name, uint8_t(type));
    platform::dos::Handle handle = 0;
    ASSERT_TRUE(machine.dos.create("C:\\OUT\\" + hobetaName, handle)) << type;
    // Closed at once, so that the 256 rounds do not pile up open handles.
    machine.dos.close(handle);
  }
  // Every file landed in OUT itself, and nothing else was made.
  for (auto& entry : std::filesystem::recursive_directory_iterator(drive.path()))
    EXPECT_TRUE(entry.path() == host("OUT") || (entry.is_regular_file() && entry.path().parent_path() == host("OUT")))
        << entry.path();
}

}  // namespace
