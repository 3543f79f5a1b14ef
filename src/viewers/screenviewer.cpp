/*
 * Shows a loaded file as a ZX Spectrum screen in the PC's 320 by 200 graphics mode. screenCommand
 * loads the file according to the kind of the row under the cursor; viewScreen then sets mode and
 * palette, draws, and lets keys slide the offset the picture is read from until Esc.
 * spectrumPicture turns the bytes into one colour index per pixel, and drawSpectrumScreen places
 * the result in the display. The indices mean Spectrum colours only while that palette is loaded,
 * so the text palette is put back on the way out.
 */
#include "viewers/screenviewer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "screen/messages.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/panel.h"
#include "viewers/filebytes.h"
#include "zxformats/hobeta.h"
#include "zxformats/trdos.h"

// Spectrum colours black, blue, red, magenta, green, cyan, yellow, white; then BRIGHT.
const Palette16 spectrumPalette = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A},
    {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A}, {0x2A, 0x2A, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x3F, 0x15, 0x15}, {0x3F, 0x00, 0x3F},
    {0x15, 0x3F, 0x00}, {0x00, 0x3F, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};

// The PC text colours, put back before text mode returns.
const Palette16 textPalette = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x2A, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F}};

namespace {

constexpr int pictureBytes = 6912;
constexpr int bitmapBytes = 6144;
constexpr int thirdBytes = 2048;
constexpr uint8_t bareBitmapAttribute = 0xF0;  // FLASH, BRIGHT, PAPER 6, INK 0
constexpr uint8_t frameColour = 5;
// Centres the picture: (320 - 256) / 2 = 32 and (200 - 192) / 2 = 4.
constexpr int pictureLeft = 32;
constexpr int pictureTop = 4;
constexpr int clearedBytes = 64000;  // what screenCommand zeroes before a load

// The VGA DAC takes a colour number, then red, green and blue in turn on the data port, each from
// 0 to 63.
void loadPalette(const Palette16& palette) {
  auto& m = platform::machine();
  for (int i = 0; i < 16; ++i) {
    m.outPort(platform::dacWriteIndexPort, static_cast<uint8_t>(i));
    for (int component = 0; component < 3; ++component) m.outPort(platform::dacDataPort, palette[i][component]);
  }
}

}  // namespace

void setSpectrumPalette() { loadPalette(spectrumPalette); }
void setTextPalette() { loadPalette(textPalette); }

void spectrumPicture(const LoadedFile& file, uint16_t offset, bool flashSwapped, uint8_t* pixels) {
  // Only a file of exactly 6,912 bytes, 6,144 of bitmap and 768 of attributes, is coloured by its
  // own bytes; other lengths get the one fixed attribute.
  bool ownColours = file.header.length == pictureBytes;
  for (int t = 0; t < 3; ++t)
    for (int p = 0; p < 8; ++p)
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 32; ++c) {
          int R = t * 8 + r;
          uint8_t bits = fileByte(file, offset + t * thirdBytes + p * 256 + r * 32 + c);
          uint8_t attr = ownColours ? fileByte(file, offset + bitmapBytes + R * 32 + c) : bareBitmapAttribute;
          int bright = (attr >> 6) & 1;
          // BRIGHT moves both colours to the upper half of the palette: 0xF0 gives ink 0 + 8 = 8
          // and paper 6 + 8 = 14.
          auto ink = static_cast<uint8_t>((attr & 7) + 8 * bright);
          auto paper = static_cast<uint8_t>(((attr >> 3) & 7) + 8 * bright);
          if (flashSwapped && (attr & 0x80) != 0) std::swap(ink, paper);
          uint8_t* row = pixels + (8 * R + p) * pictureWidth + 8 * c;
          // The highest bit is the leftmost pixel.
          for (int k = 0; k < 8; ++k) row[k] = (bits >> (7 - k)) & 1 ? ink : paper;
        }
}

void drawSpectrumScreen(const LoadedFile& file, uint16_t offset) {
  std::vector<uint8_t> picture(pictureWidth * pictureHeight);
  spectrumPicture(file, offset, false, picture.data());
  uint8_t* graphics = platform::machine().video.graphics.data();
  for (int y = 0; y < pictureHeight; ++y)
    std::copy_n(picture.data() + y * pictureWidth, pictureWidth,
                graphics + (pictureTop + y) * platform::graphicsWidth + pictureLeft);
}

CommandResult viewScreen(Panel& panel) {
  auto& m = platform::machine();
  uint16_t offset = 0;
  m.setVideoMode(0x13);
  std::fill(m.video.graphics.begin(), m.video.graphics.end(), frameColour);
  setSpectrumPalette();
  drawSpectrumScreen(panel.loadedFile, offset);
  do {
    readKey();
    // In a do loop, continue jumps to the test at the bottom, so Esc still ends the loop from
    // here, without a redraw.
    if (lastKeyExtended == 0) continue;
    switch (lastKeyCode) {
      case scanUp:
        if (offset > 0) --offset;
        break;
      case scanPgUp:
        // Offsets 0 to 15 stay as they are, since taking 16 off would wrap the unsigned offset.
        if (offset > 15) offset -= 16;
        break;
      case scanDown:
        if (offset < maxScreenOffset) ++offset;
        break;
      case scanPgDn:
        if (offset + 16 <= maxScreenOffset) offset += 16;
        break;
      default:
        continue;
    }
    drawSpectrumScreen(panel.loadedFile, offset);
  } while (lastKeyCode != keyEsc);
  setTextPalette();
  m.setVideoMode(3);
  return CommandResult::redraw();
}

CommandResult screenCommand(Panel& panel) {
  // With this, a file shorter than a picture is followed by zeros and not by the previous file's
  // bytes. It runs before the kind is looked at, so the previous file is lost even when nothing is
  // loaded.
  std::fill(panel.loadedFile.data, panel.loadedFile.data + clearedBytes, 0);
  bool loaded = false;
  switch (panel.dosRow(panel.dosCursor).kind) {
    case Subdir:
      showMessage("BAD Crack for you.");
      return CommandResult::redraw();
    case DiskImage:
      // The image cursor counts from 1, the records from 0.
      loaded = readImageFile(panel.cursorPath(), static_cast<uint8_t>(panel.imageCursor - 1), panel.loadedFile);
      break;
    case Hobeta:
      loaded = loadHobetaFile(panel.cursorPath(), panel.loadedFile);
      break;
    default:
      return CommandResult::redraw();
  }
  if (loaded) return viewScreen(panel);
  showMessage(readFailedMessage);
  return CommandResult::redraw();
}
