// libFuzzer target: the image the input describes, as a file on a temporary drive, given to
// every read operation by path and to the writers that work on an image file. The readers of
// the bytes themselves have targets of their own (fuzz_imagebytes, fuzz_hobetabytes).
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/machine.h"
#include "zxformats/hobeta.h"
#include "zxformats/imagelayout.h"
#include "zxformats/imagepacker.h"
#include "zxformats/imagewriter.h"
#include "zxformats/trdos.h"

namespace {

// One Machine for the whole run, with C: on a directory of its own.
struct FuzzDrive {
  std::filesystem::path directory;
  platform::Machine machine;
  FuzzDrive() {
    char name[] = "/tmp/fuzz-zxformats-XXXXXX";
    directory = mkdtemp(name);
    machine.dos.mount('C', directory, platform::dos::HostDriveKind::fixed);
    machine.dos.setCurrentFromHost(directory);
    platform::installMachine(&machine);
  }
  ~FuzzDrive() {
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }
};

FuzzDrive& fuzzDrive() {
  static FuzzDrive drive;
  return drive;
}

void readImage(const std::string& image) {
  (void)getFreeSectors(image);
  (void)getFileCount(image);
  (void)getDiskLabel(image);
  std::vector<uint8_t> track0(catalogueBytes);
  (void)readCatalogue(image, track0.data());
  std::vector<uint8_t> buffer(dataBufferSize);
  for (int record = 0; record < 256; ++record) {
    LoadedFile file{{}, buffer.data(), 0};
    (void)readImageFile(image, static_cast<uint8_t>(record), file);
  }
  uint8_t header[hobetaHeaderSize];
  (void)readHobetaHeader(image, header);
  (void)hasValidHobetaHeader(image);
  LoadedFile file{{}, buffer.data(), 0};
  (void)loadHobetaFile(image, file);
}

void writeImage(const std::string& image, uint8_t record) {
  extractToHobeta(image, record, "C:\\OUT.$C");
  (void)markDeleted(image, record);
  std::vector<uint8_t> buffer(dataBufferSize);
  LoadedFile file{{}, buffer.data(), static_cast<uint16_t>(record)};
  (void)appendFile(image, file);
  (void)addHobetaToImage(image, image);
  (void)addImageFileToImage(image, record, image);
  (void)packImage(image);
}

// The image the input describes. Its first byte chooses the form: a whole image with the
// input's system-sector fields and catalogue laid over zeros, or the input as it stands (a
// cut image, a short Hobeta file). The next 31 bytes are DiskInfo bytes 225 to 255, the
// rest the image from offset 0, so that small inputs reach every field.
std::string imageBytesOf(const uint8_t* data, size_t size) {
  if (size == 0 || (data[0] & 1)) return std::string(reinterpret_cast<const char*>(data), size);
  std::string image(imageBytes, '\0');
  size_t fields = std::min<size_t>(size - 1, sectorSize - DiskInfo::firstFreeSector);
  std::memcpy(image.data() + diskInfoOffset + DiskInfo::firstFreeSector, data + 1, fields);
  size_t rest = std::min<size_t>(size - 1 - fields, image.size());
  std::memcpy(image.data(), data + 1 + fields, rest);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzDrive& drive = fuzzDrive();
  std::string image = imageBytesOf(data, size);
  {
    std::ofstream out(drive.directory / "FUZZ.TRD", std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  readImage("C:\\FUZZ.TRD");
  // The writers are slower; every other input also goes through them.
  if (size > 0 && (data[0] & 2)) writeImage("C:\\FUZZ.TRD", size > 1 ? data[1] : 0);
  return 0;
}
