#pragma once
// The Panel: one half of the screen, with its DOS list, its image list and one file in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "zxformats/fileheader.h"

// A length-prefixed string of at most N characters, stored in place.
template <int N>
struct ShortString {
  uint8_t length = 0;
  char text[N] = {};
  std::string_view view() const { return {text, length}; }
  void assign(std::string_view s) {
    length = static_cast<uint8_t>(s.size() < N ? s.size() : N);
    for (int i = 0; i < length; ++i) text[i] = s[i];
  }
  bool empty() const { return length == 0; }
};

enum EntryKind : uint8_t { Subdir = 0, DiskImage = 1, Hobeta = 2, Tape = 3, Spc = 4, Screen = 5, Z80 = 6 };
enum PanelMode : uint8_t { dosMode = 0, imageMode = 1 };

constexpr int entriesPerPage = 48;
constexpr int rowsPerColumn = 16;
constexpr int maxDosEntries = 2500;
constexpr int maxImageEntries = 255;

#pragma pack(push, 1)
struct DosEntry {
  ShortString<8> name;
  ShortString<3> extension;
  uint8_t kind;  // EntryKind
  uint8_t fileCount;
  int32_t size;
  uint8_t selected;
};

struct ImageEntry {
  FileHeader header;
  uint8_t selected;
};
#pragma pack(pop)
static_assert(sizeof(DosEntry) == 20);
static_assert(sizeof(ImageEntry) == 14);

class Panel {
 public:
  // Steps 1 to 7 of construction: fields, the start-up directory, free space, the three
  // blocks. The shell then scans and sorts (those belong to the DOS panel).
  Panel(uint8_t x, uint8_t y, uint8_t width, uint8_t height);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  uint8_t x;
  uint8_t y;
  uint8_t widthMinusOne;
  uint8_t heightMinusOne;
  uint8_t mode;  // PanelMode
  std::string path;
  std::string driveName;
  std::string freeSpaceText;
  uint16_t dosSelectedCount;
  uint16_t imageSelectedCount;
  // Kept through panel/selection.h, which says why they are 64 bits wide.
  uint64_t dosSelectedBytes;
  uint64_t imageSelectedBytes;
  uint16_t dosCursor;
  uint16_t imageCursor;
  DosEntry* dosEntries;      // 1-based through dosRow
  ImageEntry* imageEntries;  // 1-based through imageRow
  uint16_t dosCount;
  uint16_t imageCount;
  uint16_t dosTop;
  uint16_t imageTop;
  uint8_t isActive;
  LoadedFile loadedFile;
  // The file name ("NAME.EXT") of the container an image-mode panel shows, and the host
  // file behind it, so that a rescan finds its row again even when a new file has taken
  // over its 8.3 alias.
  std::string containerName;
  std::string containerHostPath;
  // The catalogue records (or the Hobeta header) the image rows were read from, to tell
  // whether another program has changed the container since, and the DOS path they came from.
  std::vector<uint8_t> shownCatalogue;
  std::string shownPath;

  DosEntry& dosRow(uint16_t i) { return dosEntries[i - 1]; }
  const DosEntry& dosRow(uint16_t i) const { return dosEntries[i - 1]; }
  ImageEntry& imageRow(uint16_t i) { return imageEntries[i - 1]; }
  const ImageEntry& imageRow(uint16_t i) const { return imageEntries[i - 1]; }

  // path + name + "." + extension (the "." always inserted).
  std::string cursorPath() const;
  std::string entryPath(uint16_t i) const;
  std::string entryFileName(uint16_t i) const;
  std::string cursorFileName() const;

 private:
  std::unique_ptr<DosEntry[]> dosBlock_;
  std::unique_ptr<ImageEntry[]> imageBlock_;
  std::unique_ptr<uint8_t[]> dataBuffer_;
};

// Queries about the current drive, used by the constructor.
std::string currentDirectory();
std::string currentDriveName();
int32_t freeKilobytes(uint8_t drive);
