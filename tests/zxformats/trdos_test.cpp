// Reading images: the system sector's fields, the catalogue, and one file's sectors.
#include <gtest/gtest.h>

#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"
#include "zxtest.h"

namespace {

using zxtest::FileBuffer;

// Runs the image readers and checks both what they return and what they leave in the caller's
// buffers. Apart from the first test, images are built in memory: blankImage supplies the system
// sector, setRecord adds catalogue records and putBytes stores the result on the temporary drive,
// so the readers are checked independently of the writers. Buffers often get a marker such as 0xAA
// or 77 before a call, which tells a value set to zero from one never touched.
class TrdosRead : public zxtest::ZxTest {
 protected:
  // An image made byte by byte, without the writers.
  std::vector<uint8_t> blankImage(size_t size = imageBytes) {
    std::vector<uint8_t> image(size);
    image[2048 + 225] = 0;
    image[2048 + 226] = 1;
    image[2048 + 228] = 0;
    image[2048 + 229] = 0xF0;
    image[2048 + 230] = 0x09;
    std::memcpy(&image[2048 + 245], "LABEL123", 8);
    return image;
  }
  // A record is 13 bytes of header, then the sector count, sector and track of the data. The file
  // count in the system sector is not raised; a test that needs it sets byte 228 itself.
  static void setRecord(std::vector<uint8_t>& image, int record, const FileHeader& header, uint8_t sectors,
                        uint8_t sector, uint8_t track) {
    uint8_t* at = &image[record * 16];
    std::memcpy(at, &header, 13);
    at[13] = sectors;
    at[14] = sector;
    at[15] = track;
  }
};

TEST_F(TrdosRead, NewImageReadsBackItsFields) {
  ASSERT_TRUE(createImage(dos("NEW.TRD"), "disk"));
  EXPECT_EQ(getFileCount(dos("NEW.TRD")), 0);
  EXPECT_EQ(getFreeSectors(dos("NEW.TRD")), 2544);
  EXPECT_EQ(getDiskLabel(dos("NEW.TRD")), "disk    ");
  std::vector<uint8_t> track0(4096, 0xAA);
  ASSERT_TRUE(readCatalogue(dos("NEW.TRD"), track0.data()));
  EXPECT_EQ(track0[0], 0);
  EXPECT_EQ(track0[2048 + 229], 0xF0);
}

TEST_F(TrdosRead, FreeSectorsIsTheSixteenBitFieldTakenAsSigned) {
  struct Case {
    uint8_t low, high;
    int32_t expected;
  };
  // Low byte first: F0 09 is 0x09F0 = 2544. From 0x8000 on the sign bit is set, so 00 80 gives
  // -32768 and FF FF gives -1.
  for (Case c : {Case{0xF0, 0x09, 2544}, Case{0xFF, 0x7F, 32767}, Case{0x00, 0x80, -32768}, Case{0xFF, 0xFF, -1}}) {
    std::vector<uint8_t> image = blankImage();
    image[2048 + 229] = c.low;
    image[2048 + 230] = c.high;
    putBytes("A.TRD", image);
    EXPECT_EQ(getFreeSectors(dos("A.TRD")), c.expected) << int(c.low) << " " << int(c.high);
  }
}

TEST_F(TrdosRead, AnImageThatCannotBeOpenedGivesNothing) {
  putBytes("RO.TRD", blankImage());
  std::filesystem::permissions(host("RO.TRD"), std::filesystem::perms::owner_read);
  // RO.TRD holds 2544 free sectors and a label, yet without write permission it gives the same
  // answers as a missing file.
  for (std::string path : {dos("MISSING.TRD"), dos("RO.TRD")}) {
    EXPECT_EQ(getFreeSectors(path), 0) << path;
    EXPECT_EQ(getFileCount(path), 0) << path;
    EXPECT_EQ(getDiskLabel(path), "") << path;
    std::vector<uint8_t> track0(4096, 0xAA);
    EXPECT_FALSE(readCatalogue(path, track0.data())) << path;
    EXPECT_EQ(track0[0], 0xAA);
    FileBuffer buffer;
    buffer.file.sectorCount = 77;
    EXPECT_FALSE(readImageFile(path, 0, buffer.file)) << path;
    EXPECT_EQ(buffer.file.sectorCount, 77);
  }
}

TEST_F(TrdosRead, RecordsLieSixteenBytesApartAndFilesWhereTheirRecordsSay) {
  std::vector<uint8_t> image = blankImage();
  image[2048 + 228] = 128;
  for (int r = 0; r < 128; ++r)
    setRecord(image, r, zxtest::makeHeader("F" + std::to_string(r), 'C', uint16_t(r), uint16_t(r * 3)), 1, 0, 1);
  setRecord(image, 16, zxtest::makeHeader("sixteen", 'B', 10, 6900), 27, 0, 1);  // bytes 256..271
  // Track 2, sector 11 is byte 43 * 256 = 11008, so this file begins with the 0xEE stored right
  // after the data of record 16.
  setRecord(image, 127, zxtest::makeHeader("last", 'C', 1, 2), 2, 11, 2);        // bytes 2032..2047
  zxtest::fillPattern(&image[4096], 27 * 256, 5);                               // bytes 4096..11007
  image[11008] = 0xEE;
  putBytes("A.TRD", image);

  std::vector<uint8_t> track0(4096);
  ASSERT_TRUE(readCatalogue(dos("A.TRD"), track0.data()));
  EXPECT_EQ(0, std::memcmp(track0.data(), image.data(), 4096));
  EXPECT_EQ(track0[2048], 0) << "the byte after record 127 ends a scan of track 0";

  FileBuffer buffer;
  ASSERT_TRUE(readImageFile(dos("A.TRD"), 16, buffer.file));
  EXPECT_TRUE(zxtest::sameHeader(buffer.file.header, zxtest::makeHeader("sixteen", 'B', 10, 6900)));
  EXPECT_EQ(buffer.file.sectorCount, 27);
  EXPECT_EQ(0, std::memcmp(buffer.data.data(), &image[4096], 27 * 256));

  ASSERT_TRUE(readImageFile(dos("A.TRD"), 127, buffer.file));
  EXPECT_TRUE(zxtest::sameHeader(buffer.file.header, zxtest::makeHeader("last", 'C', 1, 2)));
  EXPECT_EQ(0, std::memcmp(buffer.data.data(), &image[(2 * 16 + 11) * 256], 2 * 256));
}

TEST_F(TrdosRead, ADeletedRecordIsReadLikeAnyOther) {
  std::vector<uint8_t> image = blankImage();
  FileHeader header = zxtest::makeHeader("xgone", 'C', 5, 300);
  // The mark replaces the first letter of the name. readImageFile goes by the record number and
  // hands the mark back in the header, so telling deleted files apart is up to the caller.
  header.name[0] = deletedMark;
  setRecord(image, 0, header, 2, 0, 1);
  zxtest::fillPattern(&image[4096], 512, 9);
  putBytes("A.TRD", image);
  FileBuffer buffer;
  ASSERT_TRUE(readImageFile(dos("A.TRD"), 0, buffer.file));
  EXPECT_EQ(buffer.file.header.name[0], deletedMark);
  EXPECT_EQ(0, std::memcmp(buffer.data.data(), &image[4096], 512));
}

TEST_F(TrdosRead, RecordNumbersOfOneHundredTwentyEightAndMoreAreRefused) {
  putBytes("A.TRD", blankImage());
  // Record 128 would start at byte 2048, in the system sector, and 255 at 4080, still inside track
  // 0. The bytes are there to be read, so the number itself has to be checked.
  for (int record : {128, 136, 255}) {
    FileBuffer buffer;
    buffer.file.sectorCount = 77;
    buffer.data[0] = 0x5A;
    EXPECT_FALSE(readImageFile(dos("A.TRD"), uint8_t(record), buffer.file)) << record;
    EXPECT_EQ(buffer.file.sectorCount, 77);
    EXPECT_EQ(buffer.data[0], 0x5A);
  }
}

TEST_F(TrdosRead, ShortReadsGiveZerosAndFailure) {
  // A cut image: the file's last sector is half there, the next record's data not at all.
  std::vector<uint8_t> image = blankImage(4096 + 3 * 256 + 100);
  // Four sectors are 1024 bytes, of which the image holds 868; the other 156 must come back as
  // zeros. The call returns false but still sets the sector count and delivers the bytes it found.
  setRecord(image, 0, zxtest::makeHeader("cut", 'C', 0, 1024), 4, 0, 1);
  setRecord(image, 1, zxtest::makeHeader("gone", 'C', 0, 255 * 256), 255, 0, 200);
  zxtest::fillPattern(&image[4096], 3 * 256 + 100, 3);
  putBytes("CUT.TRD", image);

  FileBuffer buffer;
  std::memset(buffer.data.data(), 0xCC, buffer.data.size());
  EXPECT_FALSE(readImageFile(dos("CUT.TRD"), 0, buffer.file));
  EXPECT_EQ(buffer.file.sectorCount, 4);
  EXPECT_EQ(0, std::memcmp(buffer.data.data(), &image[4096], 3 * 256 + 100));
  EXPECT_EQ(std::vector<uint8_t>(buffer.data.begin() + 3 * 256 + 100, buffer.data.begin() + 1024),
            std::vector<uint8_t>(1024 - 3 * 256 - 100, 0));
  EXPECT_EQ(buffer.data[1024], 0xCC) << "nothing past the file's sectors is touched";

  // The buffer still holds the first file's bytes and 0xCC, so the 65280 zeros must come from this
  // call.
  EXPECT_FALSE(readImageFile(dos("CUT.TRD"), 1, buffer.file));
  EXPECT_EQ(buffer.file.sectorCount, 255);
  EXPECT_EQ(std::vector<uint8_t>(buffer.data.begin(), buffer.data.begin() + 255 * 256),
            std::vector<uint8_t>(255 * 256, 0));

  // Shorter than track 0: the system sector reads as zeros.
  putBytes("TINY.TRD", std::vector<uint8_t>(100, 0x11));
  EXPECT_EQ(getFreeSectors(dos("TINY.TRD")), 0);
  EXPECT_EQ(getFileCount(dos("TINY.TRD")), 0);
  // Eight zero characters, not the empty string given for an image that cannot be opened.
  EXPECT_EQ(getDiskLabel(dos("TINY.TRD")), std::string(8, '\0'));
  std::vector<uint8_t> track0(4096, 0xAA);
  // Unlike readImageFile, readCatalogue reports success when the image ends early.
  EXPECT_TRUE(readCatalogue(dos("TINY.TRD"), track0.data()));
  EXPECT_EQ(track0[99], 0x11);
  EXPECT_EQ(track0[100], 0);
  EXPECT_EQ(track0[4095], 0);
}

}  // namespace
