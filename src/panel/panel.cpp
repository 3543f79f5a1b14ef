// The Panel's own part of construction, its path builders, and the current-drive queries.
#include "panel/panel.h"

#include <new>

#include "platform/machine.h"
#include "screen/numbers.h"

namespace {

constexpr std::string_view outOfMemoryText = "Not enough memory to run Velmora.\r\n";
constexpr int outOfMemoryExitCode = 8;  // the DOS error code of insufficient memory

// The blocks are taken once and kept for the whole run; without them there is no program.
template <typename T>
std::unique_ptr<T[]> takeBlock(size_t count) {
  std::unique_ptr<T[]> block(new (std::nothrow) T[count]);
  if (!block) {
    platform::machine().writeStdout(outOfMemoryText);
    platform::machine().exit(outOfMemoryExitCode);
  }
  return block;
}

std::string fileName(const DosEntry& row) {
  return std::string(row.name.view()) + "." + std::string(row.extension.view());
}

}  // namespace

Panel::Panel(uint8_t x, uint8_t y, uint8_t width, uint8_t height)
    : x(x),
      y(y),
      widthMinusOne(static_cast<uint8_t>(width - 1)),
      heightMinusOne(static_cast<uint8_t>(height - 1)),
      mode(dosMode),
      dosTop(1),
      imageTop(1) {
  path = currentDirectory();
  driveName = currentDriveName();
  freeSpaceText = decimalText(freeKilobytes(0));
  dosSelectedCount = 0;
  imageSelectedCount = 0;
  dosSelectedBytes = 0;
  imageSelectedBytes = 0;
  dosCursor = 0;
  dosCount = 0;
  imageCount = 0;
  // Set for good by the scan and the image loader; known values until then.
  imageCursor = 0;
  isActive = 0;
  dosBlock_ = takeBlock<DosEntry>(maxDosEntries);
  imageBlock_ = takeBlock<ImageEntry>(maxImageEntries);
  dataBuffer_ = takeBlock<uint8_t>(dataBufferSize);
  dosEntries = dosBlock_.get();
  imageEntries = imageBlock_.get();
  loadedFile = LoadedFile{};
  loadedFile.data = dataBuffer_.get();
}

std::string Panel::entryFileName(uint16_t i) const { return fileName(dosRow(i)); }
std::string Panel::entryPath(uint16_t i) const { return path + entryFileName(i); }
std::string Panel::cursorFileName() const { return entryFileName(dosCursor); }
std::string Panel::cursorPath() const { return entryPath(dosCursor); }

std::string currentDirectory() {
  const auto& dos = platform::machine().dos;
  std::string directory = std::string(1, static_cast<char>('A' + dos.currentDrive())) + ":\\" +
                          dos.currentDirectory(0);
  // A bare root ("C:\") already ends in a backslash.
  if (directory.size() > 3) directory += '\\';
  return directory;
}

std::string currentDriveName() { return currentDirectory().substr(0, 1) + ":"; }

int32_t freeKilobytes(uint8_t drive) {
  uint16_t sectorsPerCluster = 0;
  uint16_t freeClusters = 0;
  uint16_t bytesPerSector = 0;
  // The current drive always exists, so the answer is not checked.
  platform::machine().dos.freeSpace(drive, sectorsPerCluster, freeClusters, bytesPerSector);
  uint32_t bytes = uint32_t{freeClusters} * sectorsPerCluster * bytesPerSector;
  return static_cast<int32_t>(bytes / 1024);
}
