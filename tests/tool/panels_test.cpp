// What the tool writes is what the panels write: the same Hobeta files as their extract,
// the same images as their new image and add, the same pack.
#include <gtest/gtest.h>

#include "tool/toolrun.h"
#include "tool/tooltest.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/zxtest.h"

namespace {

using namespace tooltest;
namespace fs = std::filesystem;
using testing_support::readFile;

using testing_support::ZxFile;

// The comparing tests prepare the same input twice, through put for the panel functions called
// directly and in dir for the tool's own process, then compare the two results byte for byte.
// Names passed to dos and bytes belong to the panel side, and paths built on dir to the tool side.
class ToolAsPanels : public zxtest::ZxTest {
 protected:
  ToolDir dir;
  // 9216 bytes fill 36 sectors of 256 exactly, while the 1000 bytes of umt leave 24 spare in its 4
  // sectors, so both a full and a partly used last sector are compared.
  const std::string m11 = testing_support::hobetaOf({"m11", 'C', 32768, 9216, 36});
  const std::string umt = testing_support::hobetaOf({"UMT2_3", 'B', 10, 1000, 4, {}, 3});
};

TEST_F(ToolAsPanels, GetWritesTheHobetaFilesOfTheExtract) {
  REQUIRE_FIXTURES();
  for (const char* image : {"trd/disk2.trd", "trd/BQ.TRD", "trd/256c-5.trd"}) {
    SCOPED_TRACE(image);
    clearDrive();
    putFixture(image, "IMG.TRD");
    std::string name = fs::path(image).filename().string();
    dir.fixture(image, name);
    // Each image gets its own output directory, so the listing compared at the end of a turn holds
    // that image's files alone.
    fs::path out = dir / (name + ".out");
    fs::create_directory(out);
    // The exit code is not asserted: two files of one host name on a disk make get return 1, as
    // the next test shows, and the loop below allows for such pairs.
    dir.run({"get", name, "-o", out.filename().string()});

    uint8_t catalogue[4096];
    ASSERT_TRUE(readCatalogue(dos("IMG.TRD"), catalogue));
    std::set<std::string> names;
    // A first byte of 0 ends the catalogue early. A full one stops at 128 records of 16 bytes,
    // 2048 in all, so the index is tested before the byte is read.
    for (int record = 0; record < 128 && catalogue[record * 16] != 0; ++record) {
      if (catalogue[record * 16] == 1) continue;  // deleted: not extracted
      std::string hobeta = makeHobetaName(catalogue + record * 16, catalogue[record * 16 + 8]);
      if (!names.insert(hobeta).second) continue;  // the tool keeps the first of a name
      extractToHobeta(dos("IMG.TRD"), static_cast<uint8_t>(record), dos("PANEL.HOB"));
      EXPECT_TRUE(readFile(out / hobeta) == bytes("PANEL.HOB")) << hobeta;
    }
    // Comparing whole sets also catches files the tool should not have written, such as a deleted
    // one, which the comparison by name above cannot see.
    EXPECT_EQ(entriesOf(out), names);
  }
}

TEST_F(ToolAsPanels, GetRefusesASecondFileOfTheSameHostName) {
  // Two files called boot.B: the second is named on standard error, the first kept.
  std::vector<ZxFile> files = {{.name = "boot", .type = 'B', .start = 10, .length = 200}};
  // The six parts stand between the two boots, so the second boot is record 7 counting from 0, the
  // number the message must give.
  for (int i = 1; i < 7; ++i) files.push_back({.name = "part" + std::to_string(i), .seed = static_cast<uint8_t>(i)});
  files.push_back({.name = "boot", .type = 'B', .start = 10, .length = 100, .seed = 7});
  dir.file("ts_my.trd", testing_support::imageOf(files));
  ToolResult r = dir.run({"get", "ts_my.trd", "boot"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("boot____.$B"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--index 7,"), std::string::npos) << r.err;  // how to pick it alone
  // The first run left its file in place, so without -f even the first boot is now refused.
  ToolResult again = dir.run({"get", "ts_my.trd", "boot"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("exists"), std::string::npos) << again.err;
  // -f lets get replace a file from an earlier run, but not one written in the same run.
  EXPECT_EQ(dir.run({"get", "ts_my.trd", "boot", "-f"}).exitCode, 1);  // still the duplicate
}

TEST_F(ToolAsPanels, NewAndPutMakeTheImageOfNewImageAndAdd) {
  put("M11.$C", m11);
  put("FLAG.SCR", testing_support::screenBytes());
  // The panel side gets this file as UMT.$B and the tool as UMT2_3.$B, so the images can only
  // match if the panel takes the name from the Hobeta header and not from the host file.
  put("UMT.$B", umt);
  // The tool is given no disk title below, so its own default must equal this one, padding space
  // included, for the images to match.
  ASSERT_TRUE(createImage(dos("PANEL.TRD"), "Velmora "));
  // The order of adding, m11, screen, UMT2_3, must be the same on both sides, since it decides
  // each file's catalogue record and sectors.
  ASSERT_EQ(addHobetaToImage(dos("M11.$C"), dos("PANEL.TRD")), addOk);
  ASSERT_EQ(addScreenToImage(dos("FLAG.SCR"), dos("PANEL.TRD")), addOk);
  ASSERT_EQ(addHobetaToImage(dos("UMT.$B"), dos("PANEL.TRD")), addOk);

  dir.file("m11.$C", m11);
  dir.file("flagUK.scr", testing_support::screenBytes());
  dir.file("UMT2_3.$B", umt);
  ToolResult made = dir.run({"new", "tool.trd", "m11.$C"});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  // The panels name every screen Screen$; the tool names it after its file unless told.
  ToolResult screen = dir.run({"put", "tool.trd", "flagUK.scr", "--name", "Screen$", "--start", "16384"});
  EXPECT_EQ(screen.exitCode, 0) << screen.err;
  ToolResult added = dir.run({"put", "tool.trd", "UMT2_3.$B"});
  EXPECT_EQ(added.exitCode, 0) << added.err;
  EXPECT_TRUE(readFile(dir / "tool.trd") == bytes("PANEL.TRD"));
  EXPECT_EQ(dir.run({"new", "tool.trd"}).exitCode, 2);  // an image is never made over a file
}

TEST_F(ToolAsPanels, NewMakesNoImageWhenAFileCannotGoIn) {
  // 255 sectors a copy: nine take 2295 of the 2544 sectors a disk has for files, and the tenth no
  // longer fits, so the eleven below are sure to run out of room.
  testing_support::writeFile(dir / "big.C", std::string(255 * 256, 'x'));
  struct Case {
    std::vector<std::string> files;
    int code;
  } cases[] = {{{"missing.$C"}, 3}, {{"big.C", "big.C", "big.C", "big.C", "big.C", "big.C", "big.C", "big.C", "big.C", "big.C", "big.C"}, 4}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"new", "out.trd"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, c.code) << r.err;
    // Neither out.trd nor a temporary file may remain, which also lets the next case start from
    // the same directory.
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"big.C"});
  }
}

TEST_F(ToolAsPanels, RmAndPackAreTheDeleteAndPackOfTheImagePanel) {
  const std::string disk = testing_support::imageOf(
      {{.name = "boot", .type = 'B', .start = 10, .length = 400, .sectors = 2}, {.name = "intro", .sectors = 5, .seed = 2},
       {.name = "main", .sectors = 30, .seed = 3}, {.name = "level1", .type = 'D', .sectors = 12, .seed = 4},
       {.name = "level2", .type = 'D', .sectors = 9, .seed = 5}, {.name = "music", .sectors = 7, .seed = 6}});
  put("IMG.TRD", disk);
  // Record 3, counting from 0, is level1, the fourth file and so the fourth line of the listing
  // below.
  ASSERT_TRUE(markDeleted(dos("IMG.TRD"), 3));
  // Taken between the two steps, because packImage rewrites IMG.TRD: this copy is what rm alone
  // must give, the packed one what rm and pack give together.
  std::string marked = bytes("IMG.TRD");
  ASSERT_TRUE(packImage(dos("IMG.TRD")));

  dir.file("z.trd", disk);
  ToolResult listing = dir.run({"ls", "z.trd"});
  std::string fourth = listing.out;
  // Drops three lines, keeps the fourth up to its end, then cuts it at the last dot, so level1.D
  // becomes level1 and the pattern for rm level1.*.
  for (int line = 0; line < 3; ++line) fourth = fourth.substr(fourth.find('\n') + 1);
  fourth = fourth.substr(0, fourth.find('\n'));
  fourth = fourth.substr(0, fourth.rfind('.'));
  // A name shared with no other file of the disk, so rm takes just that record.
  ToolResult rm = dir.run({"rm", "z.trd", fourth + ".*"});
  EXPECT_EQ(rm.exitCode, 0) << rm.err;
  EXPECT_TRUE(readFile(dir / "z.trd") == marked);
  ToolResult pack = dir.run({"pack", "z.trd"});
  EXPECT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_TRUE(readFile(dir / "z.trd") == bytes("IMG.TRD"));

  dir.file("both.trd", disk);
  EXPECT_EQ(dir.run({"rm", "both.trd", fourth + ".*", "--pack"}).exitCode, 0);
  EXPECT_TRUE(readFile(dir / "both.trd") == bytes("IMG.TRD"));
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"z.trd", "both.trd"}));
}

TEST_F(ToolAsPanels, AnArchiveIsChangedAsTheDiskOfItsFiles) {
  dir.file("archive.trd", threeFileDisk());
  ASSERT_EQ(dir.run({"convert", "archive.trd", "direct.scl"}).exitCode, 0);
  fs::remove(dir / "archive.trd");
  // The copy must be made before put changes direct.scl, as the second route starts from it.
  fs::copy_file(dir / "direct.scl", dir / "start.scl");
  dir.file("m11.$C", m11);
  dir.file("flagUK.scr", testing_support::screenBytes());
  ASSERT_EQ(dir.run({"put", "direct.scl", "m11.$C", "flagUK.scr"}).exitCode, 0);
  ASSERT_EQ(dir.run({"convert", "direct.scl", "check.trd"}).exitCode, 0);
  // The same as converting to a disk, adding there and converting back.
  // start.scl is the archive as it was.
  ASSERT_EQ(dir.run({"convert", "start.scl", "disk.trd"}).exitCode, 0);
  ASSERT_EQ(dir.run({"put", "disk.trd", "m11.$C", "flagUK.scr"}).exitCode, 0);
  ASSERT_EQ(dir.run({"convert", "disk.trd", "via.scl"}).exitCode, 0);
  EXPECT_TRUE(readFile(dir / "direct.scl") == readFile(dir / "via.scl"));

  ToolResult before = dir.run({"ls", "direct.scl"});
  ASSERT_EQ(dir.run({"rm", "direct.scl", "m11"}).exitCode, 0);
  ToolResult after = dir.run({"ls", "direct.scl"});
  std::string expected = before.out;
  // Six characters are m11.C and its line end. Were the name not listed, find would give npos and
  // erase would throw, failing the test.
  expected.erase(expected.find("m11.C\n"), 6);
  EXPECT_EQ(after.out, expected);
  EXPECT_EQ(dir.run({"check", "direct.scl"}).exitCode, 0);
}

TEST_F(ToolAsPanels, PutThatFitsNothingLeavesTheImageAsItWas) {
  // Nine files of 255 sectors and one of 218 take 2513 of the 2544 sectors, which leaves the 31.
  // The 40 sectors of big.C do not fit, the 2 of small.C do.
  std::vector<ZxFile> files(9, ZxFile{.name = "full", .sectors = 255});
  files.push_back({.name = "last", .sectors = 218});
  dir.file("disk2.trd", testing_support::imageOf(files));  // 31 free sectors
  std::string before = readFile(dir / "disk2.trd");
  testing_support::writeFile(dir / "big.C", std::string(40 * 256, 'x'));
  ToolResult r = dir.run({"put", "disk2.trd", "big.C"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.err.find("big.C"), std::string::npos);
  EXPECT_TRUE(readFile(dir / "disk2.trd") == before);

  ToolResult missing = dir.run({"put", "disk2.trd", "missing.C"});
  EXPECT_EQ(missing.exitCode, 3);  // nothing to add at all
  EXPECT_TRUE(readFile(dir / "disk2.trd") == before);

  testing_support::writeFile(dir / "small.C", std::string(300, 'y'));
  // big.C comes first, so this also shows that a file without room does not stop those after it.
  ToolResult some = dir.run({"put", "disk2.trd", "big.C", "small.C", "missing.C"});
  EXPECT_EQ(some.exitCode, 1);  // small.C went in; the others named
  EXPECT_NE(some.err.find("missing.C"), std::string::npos);
  ToolResult listed = dir.run({"ls", "-l", "disk2.trd", "small.C"});
  EXPECT_NE(listed.out.find("small.C      C  32768   300   2"), std::string::npos) << listed.out;
  EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"disk2.trd", "big.C", "small.C"}));
}

TEST_F(ToolAsPanels, PutIntoAFullCatalogueIsNoRoom) {
  // One sector a file leaves plenty of the disk free: it is the 128 catalogue records that run
  // out.
  std::vector<Record> records(128, Record{"file    ", 'C', 0, 256, 1});
  testing_support::writeFile(dir / "full.trd", text(trdOf(records)));
  std::string before = readFile(dir / "full.trd");
  testing_support::writeFile(dir / "one.C", "x");
  ToolResult r = dir.run({"put", "full.trd", "one.C"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_NE(r.err.find("128 files"), std::string::npos) << r.err;
  EXPECT_TRUE(readFile(dir / "full.trd") == before);
}

TEST_F(ToolAsPanels, PutTakesNameTypeStartAndAutostartForRawFiles) {
  testing_support::writeFile(dir / "prog.bin", std::string(100, '\x01'));
  ASSERT_EQ(dir.run({"new", "d.trd"}).exitCode, 0);
  // No type is given: the autostart line alone makes the file a B, as the name run.B.tap below
  // shows.
  ToolResult r = dir.run({"put", "d.trd", "prog.bin", "--name", "run", "--autostart", "10"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(dir.run({"get", "d.trd", "run", "--as", "tap"}).exitCode, 0);
  ToolResult tape = dir.run({"ls", "-l", "run.B.tap"});
  EXPECT_NE(tape.out.find("run.B        B    100   100"), std::string::npos) << tape.out;
  ToolResult back = dir.run({"get", "d.trd", "run", "--as", "raw", "-O"});
  // Just the 100 bytes put in come back: the autostart line is not part of the raw data.
  EXPECT_EQ(back.out, std::string(100, '\x01'));
  // A name given by option must fit, and 13 characters are a usage error, whereas a long host name
  // is cut to eight. The start below fails likewise, being above 65535, the highest 16-bit
  // address.
  EXPECT_EQ(dir.run({"put", "d.trd", "prog.bin", "--name", "much-too-long"}).exitCode, 2);
  EXPECT_EQ(dir.run({"put", "d.trd", "prog.bin", "--start", "70000"}).exitCode, 2);
}

TEST_F(ToolAsPanels, ARawFileTakesItsTypeFromItsHostName) {
  // get --as raw names a file name.T, a tape's name of up to ten characters among them;
  // put reads the letter back, cutting a longer name to eight.
  struct Case {
    const char* host;
    // Part of the ls -l line: name, type, start and length. A one-letter extension is kept as the
    // type, case included; txt or no extension gives C. The B rows show the length, 5, where the
    // others show the start.
    const char* listed;
  } cases[] = {
      {"prog.B", "prog.B       B      5     5"},
      {"Lifeguard.B", "Lifeguar.B   B      5     5"},
      {"tapename10.c", "tapename.c   c  32768     5"},
      {"notes.txt", "notes.C      C  32768     5"},
      {"plain", "plain.C      C  32768     5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // new refuses to write over an existing image, so the last turn's must go first. On the first
    // turn there is none, and remove just returns false.
    fs::remove(dir / "d.trd");
    testing_support::writeFile(dir / c.host, "12345");
    ASSERT_EQ(dir.run({"new", "d.trd", c.host}).exitCode, 0);
    ToolResult listed = dir.run({"ls", "-l", "d.trd"});
    EXPECT_NE(listed.out.find(c.listed), std::string::npos) << listed.out;
  }
}

}  // namespace
