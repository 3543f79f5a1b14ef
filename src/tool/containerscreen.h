#pragma once
// The Spectrum screen a container shows: a screen file's or snapshot's own, or in a disk,
// archive or tape its loading screen, else its first screen.
#include <cstdint>
#include <vector>

#include "containers/container.h"
#include "viewers/screenviewer.h"

namespace tool {

enum class ScreenKind : uint8_t {
  none,
  own,      // the file is a screen (SCR, a snapshot, a Hobeta screen)
  loading,  // the first file of screen size loaded at 16384, where it shows as it loads
  first,    // the first file of screen size elsewhere
};

// Which file of the container is its screen, and of which kind; nullptr and none when none is.
struct FoundScreen {
  ScreenKind kind = ScreenKind::none;
  const ZxFile* file = nullptr;
};
FoundScreen findScreen(const Container& container);

// The screen's picture, pictureWidth x pictureHeight entries of spectrumPalette, as the screen
// viewer draws it; false when its bytes cannot be had.
bool screenPicture(const std::vector<uint8_t>& bytes, const Container& container, const ZxFile& file,
                   std::vector<uint8_t>& pixels);

// The picture at width x height pixels, each the picture's pixel nearest to it.
std::vector<uint8_t> scaledPicture(const std::vector<uint8_t>& pixels, int width, int height);

}  // namespace tool
