// Writing images: a new image byte for byte, appends and where they land, the adders' limits.
#include <gtest/gtest.h>

#include <algorithm>

#include "zxformats/hobeta.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;

// The tests set up images on the temporary drive through the inherited helpers and then check raw
// offsets. Catalogue records of 16 bytes start at 0, the system sector is at 2048, and file data
// starts at 4096, which is track 1, sector 0. The void helpers use ASSERT, so a failure there ends
// the helper but not the test that called it.
class ImageWriter : public zxtest::ZxTest {
 protected:
  void newImage(std::string_view name) { ASSERT_TRUE(createImage(dos(name), "test")); }
  // Writes the free count, low byte first, and nothing else: 2544 is stored as F0 09. The first
  // free position at 2048 + 225 and the files stay as they are, so a test can make the count
  // disagree with the space really left.
  void setFreeSectors(std::string_view name, uint16_t free) {
    patch(name, 2048 + 229, {uint8_t(free), uint8_t(free >> 8)});
  }
  // The index gives both the name and the fill seed, so f0, f1 and so on differ in content. The
  // ASSERT makes a refused file stop the loop and names its index.
  void addFiles(std::string_view image, int count, uint16_t sectors) {
    for (int i = 0; i < count; ++i) {
      FileBuffer file;
      makeFile(file, "f" + std::to_string(i), 'C', sectors, uint8_t(i));
      ASSERT_TRUE(appendFile(dos(image), file.file)) << i;
    }
  }
  // With no length passed, makeFile sets the header's length to sectors * 256, so byte length and
  // sector count agree.
  void writeHobeta(std::string_view name, uint16_t sectors) {
    FileBuffer file;
    makeFile(file, "hob", 'C', sectors, 1);
    ASSERT_TRUE(writeHobetaFile(dos(name), file.file));
  }
  // Plain char may be signed, so a byte such as 0xF0 would compare as negative without the cast.
  static int at(const std::string& image, size_t offset) { return uint8_t(image[offset]); }
};

TEST_F(ImageWriter, NewImageIsZerosButForTheSystemSectorFields) {
  struct Case {
    std::string label, stored;
  };
  // Labels fill eight bytes: shorter ones are padded with spaces, longer ones are cut.
  for (const Case& c : {Case{"AMD4ever", "AMD4ever"}, Case{"short", "short   "}, Case{"ten chars!", "ten char"},
                        Case{"", "        "}}) {
    put("NEW.TRD", std::string(700000, 'x'));  // replaced without a question
    ASSERT_TRUE(createImage(dos("NEW.TRD"), c.label));
    std::string image = bytes("NEW.TRD");
    // The file replaced was 700000 bytes long, so the exact size also shows that no old tail is
    // left.
    ASSERT_EQ(image.size(), 655360u);
    std::string expected(655360, '\0');
    // From offset 225: first free sector 0 on track 1, disk type 0x16, no files, 0x09F0 = 2544
    // free sectors, then 0x10. The 2544 are 159 tracks of 16 sectors, as track 0 holds the
    // catalogue. 0xF0 needs the cast because braces refuse a narrowing conversion where char is
    // signed.
    const char fields[] = {0x00, 0x01, 0x16, 0x00, char(0xF0), 0x09, 0x10};
    expected.replace(2048 + 225, 7, fields, 7);
    expected.replace(2048 + 245, 8, c.stored);
    EXPECT_TRUE(image == expected) << c.label;
  }
  EXPECT_EQ(driveContents().size(), 1u);
}

TEST_F(ImageWriter, CreateFailsWhereTheFileCannotBeCreated) {
  std::filesystem::create_directory(host("DIR.TRD"));
  put("RO.TRD", "keep");
  std::filesystem::permissions(host("RO.TRD"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(createImage("C:\\NODIR\\NEW.TRD", "x"));
  EXPECT_FALSE(createImage(dos("DIR.TRD"), "x"));
  EXPECT_FALSE(createImage(dos("RO.TRD"), "x"));
  EXPECT_FALSE(createImage(dos("*.TRD"), "x"));
  EXPECT_EQ(bytes("RO.TRD"), "keep");
  // driveContents lists regular files only, so the directory DIR.TRD does not count and RO.TRD is
  // the one entry.
  EXPECT_EQ(driveContents().size(), 1u);
}

TEST_F(ImageWriter, FirstAppendLandsAtTrackOneAndMovesTheFreePosition) {
  newImage("A.TRD");
  FileBuffer file;
  makeFile(file, "screen", 'C', 27, 3, 6912);
  ASSERT_TRUE(appendFile(dos("A.TRD"), file.file));
  std::string image = bytes("A.TRD");
  ASSERT_EQ(image.size(), 655360u);
  // The record: header, 27 sectors, sector 0 of track 1.
  EXPECT_EQ(0, std::memcmp(image.data(), &file.file.header, 13));
  EXPECT_EQ(at(image, 13), 27);
  EXPECT_EQ(at(image, 14), 0);
  EXPECT_EQ(at(image, 15), 1);
  EXPECT_EQ(at(image, 16), 0) << "the next record still ends the catalogue";
  EXPECT_EQ(0, std::memcmp(image.data() + 4096, file.data.data(), 27 * 256));
  // 4096 + 27 * 256 = 11008 is the first byte after the file, so nothing was written beyond its
  // last sector.
  EXPECT_EQ(at(image, 11008), 0);
  // Of the 27 sectors 16 fill track 1, which leaves 11 on track 2.
  EXPECT_EQ(at(image, 2048 + 225), 11);  // track 2, sector 11
  EXPECT_EQ(at(image, 2048 + 226), 2);
  EXPECT_EQ(at(image, 2048 + 228), 1);
  EXPECT_EQ(getFreeSectors(dos("A.TRD")), 2517);
  EXPECT_EQ(getFileCount(dos("A.TRD")), 1);

  // The second file follows at once, its record right after the first.
  FileBuffer second;
  makeFile(second, "next", 'B', 5, 4);
  ASSERT_TRUE(appendFile(dos("A.TRD"), second.file));
  image = bytes("A.TRD");
  EXPECT_EQ(at(image, 16 + 13), 5);
  EXPECT_EQ(at(image, 16 + 14), 11);
  EXPECT_EQ(at(image, 16 + 15), 2);
  // Track 2, sector 11 is sector 43 of the disk, and 43 * 256 = 11008, exactly where the first
  // file stopped.
  EXPECT_EQ(0, std::memcmp(image.data() + (2 * 16 + 11) * 256, second.data.data(), 5 * 256));
  EXPECT_EQ(getFreeSectors(dos("A.TRD")), 2512);
}

TEST_F(ImageWriter, AppendRefusalsLeaveTheImageUnchanged) {
  newImage("A.TRD");
  setFreeSectors("A.TRD", 10);
  std::string before = bytes("A.TRD");
  FileBuffer file;
  makeFile(file, "ten", 'C', 10, 1);
  EXPECT_FALSE(appendFile(dos("A.TRD"), file.file)) << "exactly the remaining sectors are refused";
  // A file count of 128 must refuse by itself, so the file is cut to one sector below to rule out
  // lack of room.
  patch("A.TRD", 2048 + 228, {128});
  file.file.sectorCount = 1;
  EXPECT_FALSE(appendFile(dos("A.TRD"), file.file));
  // Puts the patched count back; otherwise the comparison with the earlier bytes would fail
  // because of the test's own change.
  patch("A.TRD", 2048 + 228, {0});
  EXPECT_EQ(bytes("A.TRD"), before);
  EXPECT_FALSE(appendFile(dos("MISSING.TRD"), file.file));
  // 2000 bytes end before the system sector at 2048, so there are no counts to read.
  put("TINY.TRD", std::string(2000, '\0'));
  EXPECT_FALSE(appendFile(dos("TINY.TRD"), file.file));
  EXPECT_EQ(bytes("TINY.TRD").size(), 2000u);
}

TEST_F(ImageWriter, HobetaAdderJudgesBySectors) {
  struct Case {
    uint16_t sectors;
    uint8_t expected;
  };
  // With 27 sectors free, a file of 27 is refused and one of 26 goes in: one sector must stay
  // free.
  for (Case c : {Case{27, addNoRoom}, Case{26, addOk}}) {
    newImage("A.TRD");
    setFreeSectors("A.TRD", 27);
    writeHobeta("IN.$C", c.sectors);
    std::string before = bytes("A.TRD");
    EXPECT_EQ(addHobetaToImage(dos("IN.$C"), dos("A.TRD")), c.expected) << c.sectors;
    EXPECT_EQ(bytes("A.TRD") == before, c.expected != addOk);
  }
}

TEST_F(ImageWriter, ImageFileAdderJudgesByBytesHoldingOneSectorBack) {
  struct Case {
    uint16_t length;
    uint8_t expected;
  };
  // Both files take 9 of the 10 free sectors, so a rule by sectors would accept both. The limit
  // here is (10 - 1) * 256 = 2304 bytes, and the length must stay below it.
  for (Case c : {Case{2303, addOk}, Case{2304, addNoRoom}}) {
    newImage("SRC.TRD");
    FileBuffer file;
    makeFile(file, "bytes", 'C', 9, 2, c.length);
    ASSERT_TRUE(appendFile(dos("SRC.TRD"), file.file));
    newImage("A.TRD");
    setFreeSectors("A.TRD", 10);
    EXPECT_EQ(addImageFileToImage(dos("SRC.TRD"), 0, dos("A.TRD")), c.expected) << c.length;
    EXPECT_EQ(getFileCount(dos("A.TRD")), c.expected == addOk ? 1 : 0);
  }
}

TEST_F(ImageWriter, TheHundredAndTwentyNinthFileIsRefusedAlsoWhenSomeAreDeleted) {
  newImage("A.TRD");
  // 128 records of 16 bytes fill the 2048 bytes before the system sector. The files use only 128
  // sectors, so lack of room cannot cause the refusals below.
  addFiles("A.TRD", 128, 1);
  // Marks record 5 deleted and sets the deleted count to match. Its slot must not be reused for a
  // new file.
  patch("A.TRD", 5 * 16, {deletedMark});
  patch("A.TRD", 2048 + 244, {1});
  writeHobeta("IN.$C", 1);
  put("SCREEN.SCR", std::string(6912, 's'));
  newImage("SRC.TRD");
  addFiles("SRC.TRD", 1, 1);
  std::string before = bytes("A.TRD");
  EXPECT_EQ(addHobetaToImage(dos("IN.$C"), dos("A.TRD")), addCatalogueFull);
  EXPECT_EQ(addScreenToImage(dos("SCREEN.SCR"), dos("A.TRD")), addCatalogueFull);
  EXPECT_EQ(addImageFileToImage(dos("SRC.TRD"), 0, dos("A.TRD")), addCatalogueFull);
  EXPECT_EQ(bytes("A.TRD"), before);
}

TEST_F(ImageWriter, ScreenFilesGetTheFixedHeader) {
  struct Case {
    size_t size;
    uint8_t sectors;
  };
  // 6144 bytes are the Spectrum's bitmap alone, 6912 add the 768 attribute bytes. Both are whole
  // sectors, 24 and 27.
  for (Case c : {Case{6912, 27}, Case{6144, 24}}) {
    newImage("A.TRD");
    std::vector<uint8_t> screen(c.size);
    zxtest::fillPattern(screen.data(), c.size, 6);
    putBytes("PIC.SCR", screen);
    ASSERT_EQ(addScreenToImage(dos("PIC.SCR"), dos("A.TRD")), addOk);
    zxtest::FileBuffer back;
    ASSERT_TRUE(readImageFile(dos("A.TRD"), 0, back.file));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.file.header.name), 8), "Screen$ ");
    EXPECT_EQ(back.file.header.type, 'C');
    EXPECT_EQ(uint16_t{back.file.header.start}, 16384);
    EXPECT_EQ(uint16_t{back.file.header.length}, c.size);
    EXPECT_EQ(back.file.sectorCount, c.sectors);
    EXPECT_EQ(0, std::memcmp(back.data.data(), screen.data(), c.size));
    EXPECT_EQ(back.data[c.size], 0) << "the rest of the last sector is zeros";
  }
}

TEST_F(ImageWriter, AdderResultsForSourcesAndDestinationsThatFail) {
  newImage("A.TRD");
  writeHobeta("IN.$C", 2);
  // A Hobeta file shorter than its header says is unreadable, and nothing is written.
  std::string hobeta = bytes("IN.$C");
  // The header takes 17 bytes and promises 512 bytes of data, of which 300 are there.
  put("CUT.$C", hobeta.substr(0, 17 + 300));
  // 255 sectors hold 65280 bytes, so this is one byte too many.
  put("BIG.SCR", std::string(65281, 'b'));
  std::string before = bytes("A.TRD");
  EXPECT_EQ(addHobetaToImage(dos("MISSING.$C"), dos("A.TRD")), addSourceUnreadable);
  EXPECT_EQ(addHobetaToImage(dos("CUT.$C"), dos("A.TRD")), addSourceUnreadable);
  EXPECT_EQ(addScreenToImage(dos("MISSING.SCR"), dos("A.TRD")), addSourceUnreadable);
  EXPECT_EQ(addScreenToImage(dos("BIG.SCR"), dos("A.TRD")), addSourceUnreadable);
  EXPECT_EQ(addImageFileToImage(dos("MISSING.TRD"), 0, dos("A.TRD")), addSourceUnreadable);
  // A catalogue has records 0 to 127, so index 130 lies outside it.
  EXPECT_EQ(addImageFileToImage(dos("A.TRD"), 130, dos("A.TRD")), addSourceUnreadable);
  EXPECT_EQ(bytes("A.TRD"), before);
  // A missing destination gives the same result as a full one, and the adder must not create it.
  EXPECT_EQ(addHobetaToImage(dos("IN.$C"), dos("MISSING.TRD")), addNoRoom);
  EXPECT_FALSE(exists("MISSING.TRD"));
}

TEST_F(ImageWriter, AnAppendThatRefusesIsNotReportedAsDone) {
  // A length field of 0 with 224 sectors passes the byte rule but not appendFile's own test.
  newImage("SRC.TRD");
  FileBuffer file;
  makeFile(file, "ZF#08.7", 'C', 224, 1);
  // Set after makeFile, because a length argument of 0 there means sectors * 256.
  file.file.header.length = 0;
  ASSERT_TRUE(appendFile(dos("SRC.TRD"), file.file));
  newImage("A.TRD");
  // The byte rule sees 0 bytes and lets the file through, then appendFile finds 224 sectors
  // against 100 free. The adder has to pass that refusal on.
  setFreeSectors("A.TRD", 100);
  std::string before = bytes("A.TRD");
  EXPECT_EQ(addImageFileToImage(dos("SRC.TRD"), 0, dos("A.TRD")), addNoRoom);
  EXPECT_EQ(bytes("A.TRD"), before);
}

TEST_F(ImageWriter, ACutImageIsExtendedWhereItsSystemSectorSays) {
  putCutImage("CUT.TRD");
  FileBuffer file;
  makeFile(file, "more", 'C', 2, 5);
  ASSERT_TRUE(appendFile(dos("CUT.TRD"), file.file));
  std::string image = bytes("CUT.TRD");
  // The data goes to track 17, sector 3: (17 * 16 + 3) * 256 = 70400, the old end of the file. The
  // image grows by the two sectors and is not filled up to full size.
  ASSERT_EQ(image.size(), 70400u + 512u);
  EXPECT_EQ(0, std::memcmp(image.data() + 70400, file.data.data(), 512));
  EXPECT_EQ(getFreeSectors(dos("CUT.TRD")), 2285 - 2);
}

TEST_F(ImageWriter, AnAppendWritesNothingWhereTheSystemSectorPointsAtTakenSectors) {
  // pong says its first free sector is 18, inside `code` (17 to 24).
  put("PONG.TRD", testing_support::imageOf({{.name = "boot", .type = 'B'}, {.name = "code", .sectors = 8}}));
  // Sector 2 of track 1 is sector 1 * 16 + 2 = 18 of the disk.
  patch("PONG.TRD", 2048 + 225, {2, 1});
  writeHobeta("IN.$C", 2);
  std::string pong = bytes("PONG.TRD");
  EXPECT_EQ(addHobetaToImage(dos("IN.$C"), dos("PONG.TRD")), addNoRoom);
  EXPECT_TRUE(bytes("PONG.TRD") == pong);

  // atarin counts 2,544 free sectors with 177 in use from sector 16: appends stop at the
  // disk's end, not at the count.
  put("ATARIN.TRD", testing_support::imageOf({{.name = "atarin", .sectors = 177}}));
  setFreeSectors("ATARIN.TRD", 2544);
  // The disk has 2560 sectors. After 16 + 177 + 9 * 255 = 2488 of them 72 are left, while the
  // count says 2544 - 2295 = 249. The 100 sectors tried next therefore pass the count but not the
  // disk's end.
  addFiles("ATARIN.TRD", 9, 255);
  std::string full = bytes("ATARIN.TRD");
  FileBuffer last;
  makeFile(last, "last", 'C', 100, 9);
  EXPECT_FALSE(appendFile(dos("ATARIN.TRD"), last.file));
  EXPECT_TRUE(bytes("ATARIN.TRD") == full);
  makeFile(last, "fits", 'C', 72, 9);
  EXPECT_TRUE(appendFile(dos("ATARIN.TRD"), last.file)) << "up to the last sector";
  EXPECT_EQ(bytes("ATARIN.TRD").size(), 655360u);
  // The count still says 177 sectors are free; the disk has none.
  makeFile(last, "one more", 'C', 1, 9);
  EXPECT_EQ(getFreeSectors(dos("ATARIN.TRD")), 177);
  EXPECT_FALSE(appendFile(dos("ATARIN.TRD"), last.file));
  EXPECT_EQ(bytes("ATARIN.TRD").size(), 655360u);

  // A first free position inside track 0 would put the data over the catalogue.
  newImage("T0.TRD");
  addFiles("T0.TRD", 1, 3);
  patch("T0.TRD", 2048 + 225, {9, 0});
  std::string t0 = bytes("T0.TRD");
  EXPECT_EQ(addHobetaToImage(dos("IN.$C"), dos("T0.TRD")), addNoRoom);
  EXPECT_TRUE(bytes("T0.TRD") == t0);
}

// A record written where the catalogue ends moves the end after it: the old records there
// would otherwise be listed again, with sectors inside the new file's.
TEST_F(ImageWriter, AnAppendAtTheCatalogueEndMovesTheEndPastItsRecord) {
  struct Case {
    int end;  // the record that ends the catalogue; records after it are old ones
    bool inMemory;
  } cases[] = {{2, false}, {2, true}, {15, false}, {15, true}, {127, false}, {127, true}};
  // End 2 lies inside a catalogue sector. Record 15 is the last of its sector, so the new end mark
  // falls into the next one. Record 127 is the last of all and has no record after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "end at " << c.end << (c.inMemory ? " in memory" : " in the file"));
    clearDrive();
    newImage("E.TRD");
    // Leaves one old record after the end, except at 127, where the catalogue stops at 128.
    addFiles("E.TRD", std::min(c.end + 2, 128), 1);
    std::string image = bytes("E.TRD");
    // The catalogue ends at record end; the system sector points at its sectors.
    uint32_t at = uint32_t(c.end) * 16;
    image[at] = 0;
    image[2048 + 228] = char(c.end);
    // Bytes 14 and 15 of a record are its file's first sector and track. The new file thus takes
    // over the place of the file whose record was just cleared, and the old record after it points
    // past that place.
    image[2048 + 225] = image[at + 14];
    image[2048 + 226] = image[at + 15];
    FileBuffer file;
    makeFile(file, "new", 'C', 1, 77);
    // Works on a copy, so that image keeps the state before the append for the comparisons below.
    std::vector<uint8_t> edited(image.begin(), image.end());
    if (c.inMemory) {
      ASSERT_TRUE(appendToImageBytes(edited, file.file));
    } else {
      put("E.TRD", image);
      ASSERT_TRUE(appendFile(dos("E.TRD"), file.file));
      std::string written = bytes("E.TRD");
      edited.assign(written.begin(), written.end());
    }
    // With the end at 2 the length must be 3; if old record 3 came back it would be 4.
    EXPECT_EQ(catalogueLength(edited), c.end + 1);
    EXPECT_EQ(std::string(edited.begin() + at, edited.begin() + at + 3), "new");
    // For end 127 the next 16 bytes are already the system sector, not a record.
    if (c.end + 1 < 128) {
      EXPECT_EQ(edited[at + 16], 0);
      EXPECT_EQ(std::string(edited.begin() + at + 17, edited.begin() + at + 32), image.substr(at + 17, 15))
          << "only the first byte of the old record changes";
    }
    // Past the catalogue, the system sector is the counts' own: its first byte is untouched.
    EXPECT_EQ(edited[2048], uint8_t(image[2048]));
  }
}

}  // namespace
