// thumbnail: a PNG of a Spectrum file's screen for a desktop's file manager.
#include <algorithm>

#include "tool/command.h"
#include "tool/containerscreen.h"
#include "tool/desktopsource.h"
#include "tool/hostfiles.h"
#include "tool/png.h"
#include "tool/rawfile.h"

namespace tool {

namespace {

// The palette's entries as the screen viewer numbers them: bright ones from 8.
constexpr uint8_t black = 0, brightRed = 10, brightGreen = 12, brightCyan = 13, brightYellow = 14;

// The picture of a file that holds no screen: the four colour stripes of the machine's case
// running down the right of a black screen.
std::vector<uint8_t> placeholderPicture() {
  std::vector<uint8_t> pixels(size_t{pictureWidth} * pictureHeight, black);
  constexpr uint8_t stripes[] = {brightRed, brightYellow, brightGreen, brightCyan};
  constexpr int stripeWidth = 16;
  for (int y = 0; y < pictureHeight; ++y)
    for (int s = 0; s < 4; ++s) {
      int x0 = pictureWidth - 96 + s * stripeWidth + (pictureHeight - y) / 3;
      for (int x = x0; x < x0 + stripeWidth; ++x)
        if (x >= 0 && x < pictureWidth) pixels[static_cast<size_t>(y) * pictureWidth + x] = stripes[s];
    }
  return pixels;
}

}  // namespace

int runThumbnail(const Args& args) {
  long size = 128;
  if (args.has("--size") && !parseNumber(args.value("--size"), 8, 1024, size))
    return usageError("thumbnail", "--size takes 8 to 1024");
  const std::string& out = args.positional[1];
  Source source;
  std::string why;
  if (!openShownSource(args.positional[0], source, why)) {
    complain(why);
    return exitUnreadable;
  }
  FoundScreen screen = findScreen(source.container);
  std::vector<uint8_t> pixels;
  bool own = screen.file != nullptr && screenPicture(source.bytes, source.container, *screen.file, pixels);
  if (!own) pixels = placeholderPicture();
  int width = static_cast<int>(size);
  int height = std::max(1, width * pictureHeight / pictureWidth);
  std::vector<uint8_t> png;
  if (!paletteImagePng(scaledPicture(pixels, width, height), width, height, 1, spectrumPalette, png)) {
    complain("the picture could not be encoded");
    return exitWriteFailed;
  }
  if (writeFileBeside(out, png, why) != HostWrite::written) {
    complain(why);
    return exitWriteFailed;
  }
  return own ? exitDone : exitPartly;
}

}  // namespace tool
