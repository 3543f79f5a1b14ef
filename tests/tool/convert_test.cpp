// convert and check: between the containers without loss, and never a partial output.
#include <gtest/gtest.h>

#include "containers/scl.h"
#include "containers/tap.h"
#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

// Takes each archive through a disk image and back, and asks for the very bytes it began with, so
// header, catalogue, data and sum all have to survive.
TEST(ToolConvert, SclToTrdAndBackGivesTheSameArchive) {
  REQUIRE_FIXTURES();
  ToolDir dir;
  for (const char* scl : {"STORM13.SCL", "UMT2_3.SCL", "empty.scl", "eyeache2.scl", "insult.scl", "pang16c.scl",
                          "slideshow.scl", "xnx.scl", "zxj-ts.SCL"}) {
    SCOPED_TRACE(scl);
    dir.fixture(std::string("scl/") + scl, "in.scl");
    // From the second name on, disk.trd and out.scl are left from the pass before, so this also
    // needs convert to replace an output that exists.
    ToolResult toImage = dir.run({"convert", "in.scl", "disk.trd"});
    ASSERT_EQ(toImage.exitCode, 0) << toImage.err;
    EXPECT_EQ(dir.run({"check", "disk.trd"}).exitCode, 0);
    ToolResult back = dir.run({"convert", "disk.trd", "out.scl"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // The comparison sits inside EXPECT_TRUE so that a mismatch does not print both binary files,
    // as EXPECT_EQ would.
    EXPECT_TRUE(readFile(dir / "out.scl") == readFile(dir / "in.scl"));
    // With - as the output the image goes to standard output, and it has to match the one written
    // to disk.
    ToolResult piped = dir.run({"convert", "in.scl", "-"});
    EXPECT_TRUE(piped.out == readFile(dir / "disk.trd"));
  }
}

TEST(ToolConvert, CutAndFullImagesTurnIntoEachOther) {
  ToolDir dir;
  dir.file("cut.trd", cutWithAnOverlongRecord());
  ASSERT_EQ(dir.run({"convert", "cut.trd", "full.trd"}).exitCode, 0);
  std::string full = readFile(dir / "full.trd");
  std::string cut = readFile(dir / "cut.trd");
  // A full image is 160 tracks of 16 sectors of 256 bytes: 160 * 16 * 256 = 655360.
  ASSERT_EQ(full.size(), 655360u);
  EXPECT_TRUE(full.substr(0, cut.size()) == cut);
  // npos here means that everything past the end of the cut image is zero, so filling up adds no
  // other bytes.
  EXPECT_EQ(full.find_first_not_of('\0', cut.size()), std::string::npos);
  // The command has the same form as the first one, .trd to .trd. What the input is decides
  // whether the image is filled up or cut.
  ASSERT_EQ(dir.run({"convert", "full.trd", "again.trd"}).exitCode, 0);
  EXPECT_TRUE(readFile(dir / "again.trd") == cut);
}

TEST(ToolConvert, TapeProgramsKeepTheirAutostartLine) {
  ToolDir dir;
  using testing_support::basicLine;
  // The literal is split after \xC0 because a hex escape takes every hex digit that follows, and
  // would swallow 32768.
  dir.file("Aeon.tap", testing_support::tapOf({{"Aeon", 0, 20, basicLine(10, "\xF9\xC0" "32768\x0D") + basicLine(20, "\xEF\"\"\xAF\x0D")},
                                               {"aeoncode", 3, 32768, std::string(2000, '\x5A')}}));
  ASSERT_EQ(dir.run({"convert", "Aeon.tap", "aeon.trd"}).exitCode, 0);
  ASSERT_EQ(dir.run({"convert", "aeon.trd", "aeon.tap"}).exitCode, 0);
  ToolResult before = dir.run({"ls", "-l", "Aeon.tap"});
  ToolResult after = dir.run({"ls", "-l", "aeon.tap"});
  // The listings stand in for a comparison of the whole tapes; only the first header block is
  // compared byte by byte below.
  EXPECT_EQ(before.out, after.out);
  // The program's header block (autostart line and length) comes through unchanged.
  std::string original = readFile(dir / "Aeon.tap");
  std::string converted = readFile(dir / "aeon.tap");
  // A TAP header block takes 21 bytes: two of length, the flag, 17 of header and the check byte.
  EXPECT_EQ(original.substr(0, 21), converted.substr(0, 21));
}

TEST(ToolConvert, TapesBecomeTapWithEveryBlock) {
  REQUIRE_FIXTURES();
  ToolDir dir;
  for (const char* tap : {"tap/Aeon.tap", "tap/LIFE.TAP", "tap/sami.tap", "tap/z80bltst.tap", "tap/eyeache.tap"}) {
    SCOPED_TRACE(tap);
    std::string name = dir.fixture(tap).filename().string();
    ASSERT_EQ(dir.run({"convert", name, "out.tap"}).exitCode, 0);
    EXPECT_TRUE(readFile(dir / "out.tap") == readFile(dir / name));
  }
}

TEST(ToolConvert, ATzxBecomesTheTapOfItsBlocks) {
  ToolDir dir;
  // A TZX of a header and its data in standard-speed blocks, then a headerless turbo block.
  Bytes tap = writeTap({TapeFile{"tzxprog   ", 0, 10, 7, Bytes(7, 0x21)}});
  appendTapBlock(tap, 0x55, Bytes(3, 0x42));
  // The TZX signature, its end marker 0x1A and version 1.20.
  Bytes tzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20};
  size_t at = 0;
  for (int block = 0; at < tap.size(); ++block) {
    // A TAP block starts with its length, low byte first, which does not count these two bytes. A
    // header block says 19, so the next block starts 21 bytes on.
    size_t size = tap[at] | tap[at + 1] << 8;
    if (block < 2) {
      // Block 0x10 is an ID, a pause of 0x03E8 = 1000 ms, a two-byte length and the data. The
      // length has the form TAP uses, so the copy below starts at the TAP block's own length
      // bytes.
      tzx.insert(tzx.end(), {0x10, 0xE8, 0x03});
      tzx.insert(tzx.end(), tap.begin() + static_cast<long>(at), tap.begin() + static_cast<long>(at + 2 + size));
    } else {
      tzx.push_back(0x11);
      // The turbo block's timings, pilot length, used bits and pause take 15 bytes. They have no
      // place in a TAP, so zeros do.
      tzx.insert(tzx.end(), 15, 0);
      // A turbo block's length has three bytes. The block here is short enough for the low one
      // alone, and the copy below skips the TAP length that this replaces.
      tzx.insert(tzx.end(), {static_cast<uint8_t>(size), 0, 0});
      tzx.insert(tzx.end(), tap.begin() + static_cast<long>(at + 2), tap.begin() + static_cast<long>(at + 2 + size));
    }
    at += 2 + size;
  }
  writeFile(dir / "made.tzx", text(tzx));
  ASSERT_EQ(dir.run({"convert", "made.tzx", "made.tap"}).exitCode, 0);
  EXPECT_TRUE(readFile(dir / "made.tap") == text(tap));
}

// Ten-character names, headerless blocks and blocks of more than 255 sectors come out of a
// tape as they went in: all the files, one after another, are the tape again.
TEST(ToolGet, AsTapATapeFileKeepsItsBlocksAsTheyWere) {
  ToolDir dir;
  // The explicit size of 7 is needed because the second byte is zero and would end a C string. The
  // check byte is the XOR of flag and data: FF ^ 01 ^ 02 ^ 03 = FF.
  const std::string headerless("\x05\x00\xFF\x01\x02\x03\xFF", 7);  // length, flag, three bytes, check byte
  // 255 sectors hold 255 * 256 = 65280 bytes, so the 65300 of the second file need a 256th.
  std::string tape = testing_support::tapOf({{"tenletters", 0, 10, testing_support::basicLine(10, "\xEF\"\"\xAF\x0D")},
                                             {"long", 3, 0, std::string(65300, '\x7E')}}) +
                     headerless + testing_support::tapOf({{"after", 3, 40000, std::string(10, '\x01')}});
  dir.file("built.tap", tape);
  ToolResult got = dir.run({"get", "built.tap", "--as", "tap", "-O"});
  EXPECT_EQ(got.exitCode, 0) << got.err;
  EXPECT_TRUE(got.out == tape);
}

TEST(ToolGet, AsTapRealTapesKeepTheirBlocksAsTheyWere) {
  REQUIRE_FIXTURES();
  ToolDir dir;
  for (const char* tap : {"tap/Aeon.tap", "tap/LIFE.TAP", "tap/sami.tap", "tap/z80bltst.tap", "tap/eyeache.tap"}) {
    SCOPED_TRACE(tap);
    std::string name = dir.fixture(tap).filename().string();
    ToolResult got = dir.run({"get", name, "--as", "tap", "-O"});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_TRUE(got.out == readFile(dir / name));
  }
}

TEST(ToolGet, AsRawAFileOfLengthZeroIsItsSectors) {
  // Parts that a program loads sector by sector carry a length of 0: their sectors are the
  // file. A length that says more than 0 still cuts the padding off.
  ToolDir dir;
  writeFile(dir / "disk.trd", text(trdOf({{"zero    ", 'C', 0, 0, 2},
                                          {"prog    ", 'B', 0, 0, 1},
                                          {"short   ", 'C', 0, 100, 1},
                                          {"empty   ", 'C', 0, 0, 0}})));
  // Each record's sectors are filled with its index plus one. The first has length 0 and two
  // sectors, so 512 bytes come out; the third has length 100 and one sector, so 100 do; the last
  // has neither and gives nothing.
  const std::string expected[] = {std::string(512, '\1'), std::string(256, '\2'), std::string(100, '\3'), ""};
  for (int index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    ToolResult got = dir.run({"get", "disk.trd", "--index", std::to_string(index), "--as", "raw", "-O"});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_TRUE(got.out == expected[index]) << got.out.size() << " bytes";
  }
}

TEST(ToolConvert, HobetaToRawAndBack) {
  ToolDir dir;
  dir.file("m11.$C", testing_support::hobetaOf({"m11", 'C', 32768, 9216, 36}));
  ASSERT_EQ(dir.run({"convert", "m11.$C", "m11.C"}).exitCode, 0);
  std::string hobeta = readFile(dir / "m11.$C");
  // A Hobeta file is a 17-byte header and then the sectors. 9216 bytes fill 36 sectors exactly, so
  // there is no padding to allow for.
  EXPECT_TRUE(readFile(dir / "m11.C") == hobeta.substr(17, 9216));
  ASSERT_EQ(dir.run({"convert", "m11.C", "again.$C"}).exitCode, 0);
  ToolResult listed = dir.run({"ls", "-l", "again.$C"});
  // The raw file holds the data alone, so the start address 32768 listed here is one that convert
  // supplies.
  EXPECT_NE(listed.out.find("m11.C        C  32768  9216  36"), std::string::npos) << listed.out;
}

TEST(ToolConvert, AFailedConversionLeavesNoOutput) {
  ToolDir dir;
  // Eleven files of 255 sectors: more than a disk's 2,544.
  std::vector<SectorFile> files(11);
  for (SectorFile& f : files) {
    std::memcpy(f.header.name, "big     ", 8);
    f.header.type = 'C';
    f.sectorCount = 255;
    f.sectors.assign(255 * 256, 0xAB);
  }
  Bytes scl = writeScl(files);
  writeFile(dir / "big.scl", text(scl));
  // The signature and a count of five files, with too few bytes after them for five catalogue
  // entries.
  writeFile(dir / "random.scl", "SINCLAIR\x05 not much more");
  // A tape of 129 small files: more than a disk's catalogue, so more than an archive takes.
  std::vector<TapeFile> small(129, TapeFile{"small     ", 3, 32768, 32768, Bytes(10, 0x11)});
  writeFile(dir / "many.tap", text(writeTap(small)));
  // The codes tell causes apart: 2 for a bad command line, 3 for input that is missing or damaged,
  // 4 for files that do not fit the target, 5 for an output that cannot be written.
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"convert", "big.scl", "big.trd"}, 4},
      {{"convert", "missing.scl", "out.trd"}, 3},
      {{"convert", "random.scl", "out.trd"}, 3},
      {{"convert", "big.scl", "no/such/dir/out.scl"}, 5},
      {{"convert", "big.scl", "two.trd", "three.trd"}, 2},
      {{"convert", "big.scl", "out.trd", "--to", "zip"}, 2},
      {{"convert", "many.tap", "many.trd"}, 4},
      {{"convert", "many.tap", "many.scl"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    ToolResult r = dir.run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    // The whole folder is compared after every case, so a partial output or a leftover temporary
    // file under any name fails the test.
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"big.scl", "random.scl", "many.tap"}));
  }
}

TEST(ToolCheck, ReportsWhatThePanelsWouldTripOver) {
  ToolDir dir;
  dir.file("archive.trd", threeFileDisk());
  // Makes the sound archive that a later case checks and that the changed copy at the end is built
  // from.
  ASSERT_EQ(dir.run({"convert", "archive.trd", "xnx.scl"}).exitCode, 0);
  std::filesystem::remove(dir / "archive.trd");
  // Code 0 is a sound file, 1 one that was read but has problems, 3 one too damaged to read. For
  // the overlong record, 47 sectors hold 47 * 256 = 12032 bytes, less than the 23109 it claims.
  struct Case {
    const char* file;
    std::string bytes;  // none: the file is there already
    int code;
    const char* problem;
  } cases[] = {
      {"disk2.trd", threeFileDisk(), 0, "sound"},
      {"pong.trd", freeSectorInsideAFile(), 1,
       "first free sector is track 1 sector 2, the catalogue ends at track 1 sector 9"},
      {"atarin.trd", freeCountTooHigh(), 1, "free sectors 2544, the catalogue leaves 2367"},
      {"ENJOY.TRD", cutWithAnOverlongRecord(), 1, "record 1: length 23109 is more than its 47 sectors hold"},
      {"psm_boot.$b", testing_support::hobetaOf({"psm_boot", 'B', 10, 300, 2}, false), 1, "check value does not match"},
      {"m11.$C", testing_support::hobetaOf({"m11", 'C', 32768, 9216, 36}), 0, "sound"},
      {"xnx.scl", "", 0, "sound"},
      {"truncated_v1.z80", truncatedSnapshot(), 3, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) dir.file(c.file, c.bytes);
    ToolResult r = dir.run({"check", c.file});
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    EXPECT_NE(r.out.find(c.problem), std::string::npos) << r.out;
  }
  // An SCL whose sum no longer matches.
  std::string scl = readFile(dir / "xnx.scl");
  // Flipping the lowest bit moves the sum of the bytes by one, while the sum stored at the end of
  // the archive stays as it was.
  scl[100] ^= 1;
  writeFile(dir / "changed.scl", scl);
  ToolResult r = dir.run({"check", "changed.scl", "--json"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("\"problems\":[\"check value"), std::string::npos) << r.out;
}

TEST(ToolCheck, FixRepairsTheSystemSectorFromTheCatalogueAndNothingElse) {
  ToolDir dir;
  // The first element spells out std::pair so that the list's type can be deduced; the second is
  // converted to it.
  for (const auto& [name, image] : {std::pair{std::string("pong.trd"), freeSectorInsideAFile()}, {"atarin.trd", freeCountTooHigh()}}) {
    SCOPED_TRACE(name);
    dir.file(name, image);
    std::string before = readFile(dir / name);
    ToolResult fixed = dir.run({"check", "--fix", "--json", name});
    EXPECT_EQ(fixed.exitCode, 0) << fixed.out << fixed.err;
    // The problems list holds what is left after the repair, so it has to be empty, while the open
    // quote shows that at least one repair is reported.
    EXPECT_NE(fixed.out.find("\"problems\":[],\"repaired\":[\""), std::string::npos) << fixed.out;
    // A second run reads the file again, which shows that the repair reached the disk and not just
    // the report.
    EXPECT_EQ(dir.run({"check", name}).out, name + ": sound\n");
    std::string after = readFile(dir / name);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i] != before[i]) {
        // The system sector is the ninth of track 0, at 8 * 256 = 2048. Bytes 225 to 230 hold the
        // first free sector and track, the disk type, the file count and the two-byte free count.
        EXPECT_TRUE(i >= 2048 + 225 && i <= 2048 + 230) << "byte " << i;
      }
  }
  // What --fix cannot repair stays a problem.
  dir.file("cut.trd", cutWithAnOverlongRecord());
  // The overlong length stands in a catalogue record, and the catalogue is what --fix works from,
  // so the exit code stays 1.
  EXPECT_EQ(dir.run({"check", "--fix", "cut.trd"}).exitCode, 1);
}

}  // namespace
