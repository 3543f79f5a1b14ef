// The container readers on real files and on small made-up ones that show each rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "containers/identify.h"
#include "containers/scl.h"
#include "containers/snapshot.h"
#include "containers/tap.h"
#include "containers/trdimage.h"
#include "containers/tzx.h"
#include "support/testmachine.h"
#include "tool/tooltest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The text is copied character by character into uint8_t, so bytes from 80h up keep their values
// whether or not char is signed.
Bytes fixtureBytes(const std::string& relative) {
  std::string text = testing_support::readFile(testing_support::fixturesDir() / relative);
  return Bytes(text.begin(), text.end());
}

// The bytes are gone when this returns, so callers can use the file list and flags but not fetch
// file data: containerFileBytes needs the original bytes again.
Container readFixture(const std::string& relative) {
  Bytes bytes = fixtureBytes(relative);
  return readContainer(bytes, guessFormat(bytes, bytes.size(), relative));
}

// Takes ints so that letters and values such as 0xFF can stand in one list without narrowing
// errors. Each is cut to its low byte, so a larger number has to be split by the caller.
void append(Bytes& to, std::initializer_list<int> bytes) {
  for (int b : bytes) to.push_back(static_cast<uint8_t>(b));
}

// A standard-speed TZX block (10h): a pause, then a TAP block (its length, flag, payload and
// check byte).
void appendTzxData(Bytes& tzx, uint8_t flag, const Bytes& payload) {
  Bytes block;
  appendTapBlock(block, flag, payload);
  // The pause is the two bytes E8h 03h, low byte first: 03E8h, or 1000 milliseconds.
  append(tzx, {0x10, 0xE8, 0x03});
  tzx.insert(tzx.end(), block.begin(), block.end());
}

Bytes tzxHeader() {
  Bytes tzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
  return tzx;
}

TEST(Readers, RealFilesGiveTheirFilesAndGeometry) {
  REQUIRE_FIXTURES();
  struct Case {
    const char* file;
    Format format;
    size_t files;
    bool cut;
  } cases[] = {
      {"trd/disk2.trd", Format::trd, 63, false},     {"trd/CSCFINAL.TRD", Format::trd, 30, true},
      {"trd/ENJOY.TRD", Format::trd, 3, true},       {"trd/256c-5.trd", Format::trd, 42, false},
      {"scl/xnx.scl", Format::scl, 4, false},        {"hobeta/m11.$C", Format::hobeta, 1, false},
      {"tap/Aeon.tap", Format::tap, 7, false},       {"z80/p48k.z80", Format::z80, 1, false},
      {"z80/p128.z80", Format::z80, 1, false},       {"scr/flagUK.scr", Format::scr, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Container read = readFixture(c.file);
    ASSERT_EQ(read.result, ReadResult::ok) << read.problem;
    EXPECT_EQ(read.format, c.format);
    EXPECT_EQ(read.files.size(), c.files);
    EXPECT_EQ(read.cut, c.cut);
  }
}

TEST(Readers, CutImageReadsMissingSectorsAsZeros) {
  std::string cut = tooltest::cutWithAnOverlongRecord();
  Bytes bytes(cut.begin(), cut.end());
  Container disk = readTrdImage(bytes, bytes.size());
  ASSERT_EQ(disk.result, ReadResult::ok);
  const ZxFile& last = disk.files.back();
  bytes.resize(bytes.size() - 100);  // cut into the last file
  Container shorter = readTrdImage(bytes, bytes.size());
  Bytes data = containerFileBytes(bytes, shorter, last);
  ASSERT_EQ(data.size(), last.dataSize);
  EXPECT_EQ(data.back(), 0);
}

TEST(Readers, DiskTypesGiveTheirGeometry) {
  struct Case {
    uint8_t type;
    int tracks, sides;
  } cases[] = {{0x16, 80, 2}, {0x17, 40, 2}, {0x18, 80, 1}, {0x19, 40, 1}};
  for (const Case& c : cases) {
    Bytes image(trdListingBytes, 0);
    // Sector 8 of track 0 starts at 8 * 256 = 2048. Its byte 227 holds the disk type and byte 231
    // the TR-DOS mark, 16.
    image[2048 + 227] = c.type;
    image[2048 + 231] = 16;
    // Only the listing bytes are passed; the size of the whole image is given apart. For type 16h
    // that is 80 * 2 * 16 * 256 = 655360, exactly the disk's size, so it does not count as cut.
    Container disk = readTrdImage(image, uint64_t(c.tracks) * c.sides * 16 * 256);
    ASSERT_EQ(disk.result, ReadResult::ok);
    EXPECT_EQ(disk.tracks, c.tracks);
    EXPECT_EQ(disk.sides, c.sides);
    EXPECT_FALSE(disk.cut);
  }
}

TEST(Readers, SclCheckValueIsVerified) {
  SectorFile file;
  std::memcpy(file.header.name, "test    ", 8);
  file.header.type = 'C';
  file.header.length = 300;
  file.sectorCount = 2;
  file.sectors.assign(512, 0x5A);
  Bytes scl = writeScl({file});
  Container sound = readScl(scl);
  ASSERT_EQ(sound.result, ReadResult::ok);
  EXPECT_FALSE(sound.checkValueBad);
  // The size counts whole sectors, 2 * 256, and not the 300 bytes of the header's length.
  EXPECT_EQ(sound.files[0].dataSize, 512u);

  SectorFile overlong = file;
  // One byte more than two sectors hold. This gives a warning, while a file that ends exactly at
  // 512 would fit.
  overlong.header.length = 513;
  Container longer = readScl(writeScl({overlong}));
  ASSERT_EQ(longer.warnings.size(), 1u);
  EXPECT_EQ(longer.warnings[0], "file 0: length 513 is more than its 2 sectors hold");

  // The last four bytes are the sum, so the tenth from the end lies in the sector data. A wrong
  // sum is reported by a flag and a warning, but the files are still read.
  scl[scl.size() - 10] ^= 1;  // a data byte changed after the sum was taken
  Container bad = readScl(scl);
  EXPECT_EQ(bad.result, ReadResult::ok);
  EXPECT_TRUE(bad.checkValueBad);
  EXPECT_FALSE(bad.warnings.empty());

  // Five bytes are the four of the sum and one of data. With file data missing the archive is
  // refused, unlike one with just a wrong sum.
  scl.resize(scl.size() - 5);  // the last sector cut off
  EXPECT_EQ(readScl(scl).result, ReadResult::damaged);
}

TEST(Readers, TapHeaderJoinsItsDataAndHeaderlessBlocksStandAlone) {
  TapeFile program{"hello     ", 0, 10, 5, Bytes(5, 0x11)};
  Bytes tap = writeTap({program});
  appendTapBlock(tap, 0xFF, Bytes(3, 0x22));  // data with no header before it
  Container tape = readTap(tap);
  ASSERT_EQ(tape.result, ReadResult::ok);
  // Three blocks make two files: the header and its data are joined, and the block added after
  // them is a file of its own.
  ASSERT_EQ(tape.files.size(), 2u);
  EXPECT_EQ(tape.files[0].type, 'B');
  EXPECT_EQ(tape.files[0].tapeParam1, 10);  // autostart line
  EXPECT_FALSE(tape.files[0].headerless);
  EXPECT_TRUE(tape.files[1].headerless);
  // The flag and check bytes of the block are not counted as data.
  EXPECT_EQ(tape.files[1].dataSize, 3u);

  // The block's length now promises one byte more than the tape has.
  tap.pop_back();
  EXPECT_EQ(readTap(tap).result, ReadResult::damaged);
}

TEST(Readers, TzxDataBlocksAreFilesAndOthersAreSteppedOver) {
  Bytes tzx = tzxHeader();
  append(tzx, {0x30, 5, 'h', 'e', 'l', 'l', 'o'});              // text
  // The length 7 covers the count of texts, the text's id (0, the title), its length 4 and the
  // four letters.
  append(tzx, {0x32, 7, 0, 1, 0, 4, 'G', 'a', 'm', 'e'});       // archive info: one title
  append(tzx, {0x24, 2, 0});                                    // loop start, not repeated
  appendTzxData(tzx, 0xFF, Bytes(4, 0x33));
  append(tzx, {0x25});                                          // loop end
  append(tzx, {0x20, 0, 0});                                    // pause
  // The id is followed by a length of four bytes, 3, and then three bytes. A reader that did not
  // use that length would take one of the nines for the next block's id.
  append(tzx, {0x5B, 3, 0, 0, 0, 9, 9, 9});                     // a block of a later version: by its length
  Bytes pure;
  append(pure, {0, 0, 0, 0, 8, 0, 0});                          // 14h: pulses, used bits, pause
  Bytes block;
  appendTapBlock(block, 0xFF, Bytes(2, 0x44));
  block.erase(block.begin(), block.begin() + 2);  // a TAP block's length: 14h has its own
  append(tzx, {0x14});
  tzx.insert(tzx.end(), pure.begin(), pure.end());
  // The length of a 14h block takes three bytes. The block is four bytes long (flag, two of data,
  // check), so the low byte is enough and the other two are 0.
  append(tzx, {static_cast<int>(block.size()), 0, 0});
  tzx.insert(tzx.end(), block.begin(), block.end());

  Container tape = readTzx(tzx);
  ASSERT_EQ(tape.result, ReadResult::ok) << tape.problem;
  ASSERT_EQ(tape.files.size(), 2u);
  EXPECT_EQ(tape.files[0].dataSize, 4u);
  EXPECT_EQ(tape.files[1].dataSize, 2u);
  // The text and archive info blocks give notes, in tape order, and no files. The block inside the
  // loop counts as one file.
  ASSERT_EQ(tape.notes.size(), 2u);
  EXPECT_EQ(tape.notes[0], "hello");
  EXPECT_EQ(tape.notes[1], "Title: Game");

  tzx.pop_back();
  EXPECT_EQ(readTzx(tzx).result, ReadResult::damaged);
}

TEST(Readers, TzxArchiveInfoIsFollowedByItsTexts) {
  struct Case {
    // What the block claims as its size; the texts really take seven bytes.
    int lengthField;
    bool sound;
  } cases[] = {
      {7, true},   // the texts' own size
      {6, true},   // one short, as some writers give it: the texts decide
      {9, true},   // longer: the rest is stepped over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lengthField);
    Bytes tzx = tzxHeader();
    append(tzx, {0x32, c.lengthField, 0, 1, 0, 4, 'G', 'a', 'm', 'e'});
    // Adds the bytes a longer length promises: two for 9. For 6 the difference is -1, and max
    // keeps the tape from being shortened.
    tzx.resize(tzx.size() + std::max(0, c.lengthField - 7), 0);
    appendTzxData(tzx, 0xFF, Bytes(4, 0x33));
    Container tape = readTzx(tzx);
    ASSERT_EQ(tape.result == ReadResult::ok, c.sound) << tape.problem;
    EXPECT_EQ(tape.notes, std::vector<std::string>{"Title: Game"});
    // Shows that the reader found the next block. With a length of 6 taken at its word, it would
    // land on the 'e' of "Game" and read that as a block id.
    EXPECT_EQ(tape.files.size(), 1u);
  }
  // Texts that run past the end of the tape.
  Bytes cut = tzxHeader();
  append(cut, {0x32, 14, 0, 2, 0, 4, 'G', 'a', 'm', 'e', 0, 0, 0, 0, 0, 0, 0});
  // The last seven bytes are the second text's id, its length and five characters, so the sixth
  // from the end is the length. It now claims 40 characters where five are left.
  cut[cut.size() - 6] = 40;  // the second text's length
  EXPECT_EQ(readTzx(cut).result, ReadResult::damaged);
}

TEST(Readers, Z80ScreenOfEachVersion) {
  // Version 1, packed: runs of 0x47 to 6,912 bytes, then the end mark.
  Bytes packed(30, 0);
  // A program counter other than 0 in bytes 6 and 7 marks version 1; bit 5 of byte 12 says that
  // the memory is packed.
  packed[6] = 1;
  packed[12] = 0x20;
  for (int run = 0; run < 27; ++run) append(packed, {0xED, 0xED, 255, 0x47});
  // 27 runs of 255 give 6885 bytes, so the last 27 are stored plainly.
  packed.insert(packed.end(), 6912 - 27 * 255, 0x47);
  Bytes unended = packed;
  // The screen is complete by now, but without the end mark 00 ED ED 00 the snapshot still counts
  // as damaged.
  EXPECT_EQ(readZ80Screen(unended).result, ReadResult::damaged);
  append(packed, {0, 0xED, 0xED, 0});
  Container one = readZ80Screen(packed);
  ASSERT_EQ(one.result, ReadResult::ok) << one.problem;
  EXPECT_EQ(one.decoded.size(), 6912u);
  EXPECT_EQ(one.decoded[6911], 0x47);

  // Version 2 and 3: the screen is page 8, stored whole (length FFFFh) or packed.
  for (int extra : {23, 54}) {
    Bytes snap(30, 0);
    // Bytes 6 and 7 stay 0, which says that a second header follows. Its length tells the versions
    // apart: 23 for version 2 and 54 for version 3.
    append(snap, {extra, 0});
    snap.resize(snap.size() + extra, 0);
    // Page 5 comes first and is filled with 11h. The reader has to step over its 16384 bytes
    // although the length field says FFFFh.
    append(snap, {0xFF, 0xFF, 5});
    snap.resize(snap.size() + 16384, 0x11);
    // 28 runs of four bytes are 112 packed bytes and unpack to 7140. That covers the screen's 6912
    // but not the whole page, and is still accepted.
    append(snap, {28 * 4, 0, 8});
    for (int run = 0; run < 28; ++run) append(snap, {0xED, 0xED, 255, 0x66});
    Container later = readZ80Screen(snap);
    ASSERT_EQ(later.result, ReadResult::ok) << later.problem;
    // 66h and not 11h: the screen came from page 8, not from the page stored first.
    EXPECT_EQ(later.decoded[0], 0x66);
    EXPECT_EQ(later.decoded[6911], 0x66);
  }
}

TEST(Readers, FormatsAreKnownByContentBeforeName) {
  Bytes scl = writeScl({});
  // The content wins over a name that says otherwise.
  EXPECT_EQ(guessFormat(scl, scl.size(), "archive.trd"), Format::scl);
  Bytes tzx = tzxHeader();
  // The name "-" has no ending to go by, so content alone has to decide here and for the TAP
  // below, which has no signature and is known by its blocks.
  EXPECT_EQ(guessFormat(tzx, tzx.size(), "-"), Format::tzx);
  Bytes tap = writeTap({TapeFile{"x         ", 3, 0, 32768, Bytes(10, 1)}});
  EXPECT_EQ(guessFormat(tap, tap.size(), "-"), Format::tap);
  Bytes text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(guessFormat(text, text.size(), "notes.txt"), Format::unknown);
}

TEST(Readers, AnImageWhoseFirstNameBeginsLikeASignatureIsTheImage) {
  // A TR-DOS image begins with its first file's name, which may be any of the shorter
  // signatures: its name or its system sector tell it.
  for (const char* name8 : {"ZXSTART ", "PZXT    ", "UDI!    ", "MV - CPC", "FDI     "}) {
    SCOPED_TRACE(name8);
    Bytes trd = tooltest::trdOf({{name8, 'C', 32768, 256, 1}});
    for (const char* fileName : {"game.trd", "-"}) {
      EXPECT_EQ(guessFormat(trd, trd.size(), fileName), Format::trd) << fileName;
      Container disk = readContainer(trd, guessFormat(trd, trd.size(), fileName));
      EXPECT_EQ(disk.result, ReadResult::ok) << disk.problem;
    }
  }
}

}  // namespace
