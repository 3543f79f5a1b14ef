#include "tool/containerscreen.h"

#include <algorithm>

#include "containers/diskfile.h"

namespace tool {

namespace {

constexpr uint16_t screenAddress = 16384;
constexpr uint32_t wholeScreen = 6912;
constexpr uint32_t bitmapOnly = 6144;

bool screenSized(const ZxFile& file) {
  uint32_t size = file.headerless ? file.dataSize : file.length;
  return size == wholeScreen || size == bitmapOnly;
}

// Code, as a disk's type letter says it or a tape's bytes header; a tape's headerless
// block, which a loader places itself, may be one too.
bool codeFile(const ZxFile& file) { return file.type == 'C' || file.headerless; }

}  // namespace

FoundScreen findScreen(const Container& container) {
  if (container.result != ReadResult::ok) return {};
  bool ownScreen = container.format == Format::scr || container.format == Format::z80 ||
                   container.format == Format::sna || container.format == Format::szx;
  if (ownScreen || container.format == Format::hobeta) {
    // A screen file may carry more after its 6,912 bytes (a palette, a second screen).
    if (container.files.size() != 1) return {};
    const ZxFile& file = container.files[0];
    if (ownScreen ? file.length < bitmapOnly : !codeFile(file) || !screenSized(file)) return {};
    return {ScreenKind::own, &file};
  }
  const ZxFile* first = nullptr;
  for (const ZxFile& file : container.files) {
    if (file.deleted || !codeFile(file) || !screenSized(file)) continue;
    if (file.start == screenAddress && !file.headerless) return {ScreenKind::loading, &file};
    if (first == nullptr) first = &file;
  }
  return first == nullptr ? FoundScreen{} : FoundScreen{ScreenKind::first, first};
}

bool screenPicture(const std::vector<uint8_t>& bytes, const Container& container, const ZxFile& file,
                   std::vector<uint8_t>& pixels) {
  SectorFile disk;
  if (!diskFileOf(bytes, container, file, disk)) return false;
  std::vector<uint8_t> buffer(dataBufferSize, 0);
  std::copy_n(disk.sectors.begin(), std::min(disk.sectors.size(), buffer.size()), buffer.begin());
  LoadedFile loaded{disk.header, buffer.data(), disk.sectorCount};
  if (file.headerless) loaded.header.length = static_cast<uint16_t>(file.dataSize);
  // Its colours come with the first 6,912 bytes, whatever follows them.
  if (loaded.header.length > wholeScreen) loaded.header.length = wholeScreen;
  pixels.assign(size_t{pictureWidth} * pictureHeight, 0);
  spectrumPicture(loaded, 0, false, pixels.data());
  return true;
}

std::vector<uint8_t> scaledPicture(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> scaled(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      scaled[static_cast<size_t>(y) * width + x] =
          pixels[static_cast<size_t>(y * pictureHeight / height) * pictureWidth + x * pictureWidth / width];
  return scaled;
}

}  // namespace tool
