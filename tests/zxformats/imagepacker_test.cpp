// Marking files deleted, and packing an image without them.
#include <gtest/gtest.h>

#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;

class ImagePacker : public zxtest::ZxTest {
 protected:
  struct Planned {
    std::string name;
    uint16_t sectors;
    bool deleted;
  };
  // An image holding the given files, the deleted ones marked as such.
  void makeImage(std::string_view image, const std::vector<Planned>& files, std::string_view label = "packme") {
    ASSERT_TRUE(createImage(dos(image), label));
    for (size_t i = 0; i < files.size(); ++i) {
      FileBuffer file;
      makeFile(file, files[i].name, 'C', files[i].sectors, uint8_t(i + 1));
      ASSERT_TRUE(appendFile(dos(image), file.file));
    }
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i].deleted) {
        ASSERT_TRUE(markDeleted(dos(image), uint8_t(i)));
      }
  }
  static std::string field(const std::string& image, size_t offset, size_t size) { return image.substr(offset, size); }
};

TEST_F(ImagePacker, MarkingRecordSeventeenChangesItsFirstByteAndTheDeletedCountOnly) {
  makeImage("A.TRD", std::vector<Planned>(20, Planned{"file", 1, false}));
  std::string before = bytes("A.TRD");
  ASSERT_TRUE(markDeleted(dos("A.TRD"), 17));
  std::string after = bytes("A.TRD");
  std::string expected = before;
  expected[272] = 1;
  expected[2292] = 1;
  EXPECT_TRUE(after == expected);

  // Once marked, a record is not counted again.
  EXPECT_TRUE(markDeleted(dos("A.TRD"), 17));
  EXPECT_TRUE(bytes("A.TRD") == expected);
}

TEST_F(ImagePacker, MarkingRefusesWhatIsNoRecordOfAnImage) {
  makeImage("A.TRD", {{"file", 1, false}});
  std::string before = bytes("A.TRD");
  // Record 1 is the end of the catalogue, not a file: marking it would make a file of it.
  for (int record : {1, 2, 128, 200, 255}) EXPECT_FALSE(markDeleted(dos("A.TRD"), uint8_t(record))) << record;
  EXPECT_EQ(bytes("A.TRD"), before);
  EXPECT_FALSE(markDeleted(dos("MISSING.TRD"), 0));
  put("TINY.TRD", std::string(300, 'a'));
  EXPECT_FALSE(markDeleted(dos("TINY.TRD"), 0));
  EXPECT_EQ(bytes("TINY.TRD"), std::string(300, 'a'));
}

TEST_F(ImagePacker, PackingDropsDeletedFilesAndMovesTheRestUp) {
  makeImage("A.TRD", {{"A", 3, false}, {"B", 5, true}, {"C", 2, false}});
  FileBuffer a, c;
  ASSERT_TRUE(readImageFile(dos("A.TRD"), 0, a.file));
  ASSERT_TRUE(readImageFile(dos("A.TRD"), 2, c.file));
  ASSERT_TRUE(packImage(dos("A.TRD")));

  std::string image = bytes("A.TRD");
  ASSERT_EQ(image.size(), 655360u);
  EXPECT_EQ(getFileCount(dos("A.TRD")), 2);
  EXPECT_EQ(getFreeSectors(dos("A.TRD")), 2544 - 3 - 2);
  EXPECT_EQ(uint8_t(image[2048 + 244]), 0);
  EXPECT_EQ(getDiskLabel(dos("A.TRD")), "packme  ");
  // A at track 1 sector 0, C right after it.
  EXPECT_EQ(uint8_t(image[14]), 0);
  EXPECT_EQ(uint8_t(image[15]), 1);
  EXPECT_EQ(uint8_t(image[16 + 14]), 3);
  EXPECT_EQ(uint8_t(image[16 + 15]), 1);
  EXPECT_EQ(uint8_t(image[32]), 0);
  FileBuffer packed;
  ASSERT_TRUE(readImageFile(dos("A.TRD"), 1, packed.file));
  EXPECT_TRUE(zxtest::sameHeader(packed.file.header, c.file.header));
  EXPECT_EQ(0, std::memcmp(packed.data.data(), c.data.data(), 2 * 256));
  EXPECT_EQ(0, std::memcmp(image.data() + 4096, a.data.data(), 3 * 256));
  // Nothing of B is left, not even in the free sectors.
  EXPECT_EQ(image.substr(4096 + 5 * 256), std::string(655360 - 4096 - 5 * 256, '\0'));
  EXPECT_EQ(driveContents().size(), 1u) << "no temporary is left";
}

TEST_F(ImagePacker, PackingAnImageWhoseFilesAreAllDeletedEmptiesIt) {
  makeImage("A.TRD", {{"A", 3, true}, {"B", 5, true}}, "keep lbl");
  ASSERT_TRUE(packImage(dos("A.TRD")));
  std::string image = bytes("A.TRD");
  EXPECT_EQ(getFileCount(dos("A.TRD")), 0);
  EXPECT_EQ(getFreeSectors(dos("A.TRD")), 2544);
  ASSERT_TRUE(createImage(dos("FRESH.TRD"), "keep lbl"));
  EXPECT_TRUE(image == bytes("FRESH.TRD"));
}

TEST_F(ImagePacker, PackingWithoutDeletedFilesKeepsPlacesAndResetsTheSystemSector) {
  makeImage("A.TRD", {{"A", 3, false}, {"B", 5, false}, {"C", 2, false}});
  patch("A.TRD", 2048, {0x55});            // a byte of the system sector no field uses
  patch("A.TRD", 2048 + 227, {0x19});      // disk type
  patch("A.TRD", 2048 + 244, {7});         // a deleted count that counts nothing
  patch("A.TRD", 655360 - 1, {0xAB});      // the contents of a free sector
  patch("A.TRD", 655360 + 99, {0xCD});     // and bytes beyond the image
  std::string before = bytes("A.TRD");
  ASSERT_TRUE(packImage(dos("A.TRD")));
  std::string image = bytes("A.TRD");
  ASSERT_EQ(image.size(), 655360u);
  EXPECT_EQ(image.substr(0, 2048), before.substr(0, 2048));
  EXPECT_EQ(image.substr(4096, 10 * 256), before.substr(4096, 10 * 256));
  EXPECT_EQ(uint8_t(image[2048]), 0);
  EXPECT_EQ(uint8_t(image[2048 + 227]), 22);
  EXPECT_EQ(uint8_t(image[2048 + 244]), 0);
  EXPECT_EQ(uint8_t(image[655359]), 0);
  EXPECT_EQ(field(image, 2048 + 225, 7), field(before, 2048 + 225, 2) + '\x16' + field(before, 2048 + 228, 3) + '\x10');
}

TEST_F(ImagePacker, PackingKeepsEveryListedRecordWhateverTheFileCountSays) {
  // Five records, the second deleted; the system sector's count disagrees with them.
  for (uint8_t count : {2, 255}) {
    SCOPED_TRACE(int(count));
    clearDrive();
    makeImage("A.TRD", {{"A", 3, false}, {"B", 1, true}, {"C", 2, false}, {"D", 1, false}, {"E", 4, false}});
    FileBuffer e;
    ASSERT_TRUE(readImageFile(dos("A.TRD"), 4, e.file));
    patch("A.TRD", 2048 + 228, {count});
    ASSERT_TRUE(packImage(dos("A.TRD")));
    EXPECT_EQ(getFileCount(dos("A.TRD")), 4);
    EXPECT_EQ(getFreeSectors(dos("A.TRD")), 2544 - 10);
    FileBuffer last;
    ASSERT_TRUE(readImageFile(dos("A.TRD"), 3, last.file));
    EXPECT_TRUE(zxtest::sameHeader(last.file.header, e.file.header));
    EXPECT_EQ(0, std::memcmp(last.data.data(), e.data.data(), 4 * 256));
    std::string image = bytes("A.TRD");
    EXPECT_EQ(uint8_t(image[4 * 16]), 0) << "the catalogue ends after the four";
    // The packed image takes new files again.
    FileBuffer more;
    makeFile(more, "more", 'C', 1, 9);
    EXPECT_TRUE(appendFile(dos("A.TRD"), more.file));
  }
}

TEST_F(ImagePacker, PackingLeavesAloneWhatItCannotOrNeedNotPack) {
  ASSERT_TRUE(createImage(dos("EMPTY.TRD"), "e"));
  std::string empty = bytes("EMPTY.TRD");
  EXPECT_TRUE(packImage(dos("EMPTY.TRD")));
  EXPECT_TRUE(packImage(dos("MISSING.TRD")));
  EXPECT_EQ(bytes("EMPTY.TRD"), empty);
  EXPECT_EQ(driveContents().size(), 1u);
}

TEST_F(ImagePacker, TemporariesAKilledRunLeftNeitherBlockAPackNorAreTouched) {
  put("Velmora!.Swp", "left over");
  put("Velmora!.$00", "left over");
  makeImage("A.TRD", {{"A", 1, true}, {"B", 1, false}});
  EXPECT_TRUE(packImage(dos("A.TRD")));
  EXPECT_EQ(getFileCount(dos("A.TRD")), 1);
  EXPECT_EQ(bytes("Velmora!.Swp"), "left over");
  EXPECT_EQ(bytes("Velmora!.$00"), "left over");
  EXPECT_EQ(driveContents().size(), 3u);

  // An image of such a name packs like any other.
  makeImage("Velmora!.Swp", {{"A", 1, true}, {"B", 1, false}});
  EXPECT_TRUE(packImage(dos("Velmora!.Swp")));
  EXPECT_EQ(getFileCount(dos("Velmora!.Swp")), 1);
}

TEST_F(ImagePacker, AFailedPackLeavesTheImageAsItWas) {
  // A live file whose sectors lie past the end of a cut image cannot be packed.
  makeImage("CUT.TRD", {{"A", 3, true}, {"B", 5, false}});
  std::filesystem::resize_file(host("CUT.TRD"), 4096 + 3 * 256 + 100);
  // Files that together need more sectors than a fresh image holds.
  makeImage("FULL.TRD", {{"A", 255, false}});
  patch("FULL.TRD", 2048 + 228, {11});
  for (int r = 1; r < 11; ++r) {
    std::string record = bytes("FULL.TRD").substr(0, 16);
    patch("FULL.TRD", r * 16, std::vector<uint8_t>(record.begin(), record.end()));
  }
  auto before = driveContents();
  EXPECT_FALSE(packImage(dos("CUT.TRD")));
  EXPECT_FALSE(packImage(dos("FULL.TRD")));
  EXPECT_TRUE(driveContents() == before);
}

}  // namespace
