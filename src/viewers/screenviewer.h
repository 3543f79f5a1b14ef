#pragma once
// The Spectrum screen picture viewer of a panel's loaded file.
#include <cstdint>

#include "panel/commandresult.h"
#include "zxformats/fileheader.h"

class Panel;

// Shows the loaded file as a Spectrum screen in mode 13h until Esc; Up, Down, PgUp and PgDn
// slide the picture's start through the data. The screen is then to be redrawn.
CommandResult viewScreen(Panel& panel);
// The image panel's screen key: loads the file under the image cursor, then views it.
// The screen is to be redrawn whatever happened.
CommandResult screenCommand(Panel& panel);

// The largest start at which a whole 6,912-byte picture lies inside the data buffer.
constexpr uint16_t maxScreenOffset = dataBufferSize - 6912;

constexpr int pictureWidth = 256;
constexpr int pictureHeight = 192;

// The picture that starts at offset as pictureWidth * pictureHeight entries of the Spectrum
// palette, row by row: in its own colours when the file is exactly 6,912 bytes long, else
// the bare bitmap in the fixed attribute F0h. FLASH is shown in its first phase (as the
// viewer shows it), or with flashSwapped in its second, ink and paper exchanged.
void spectrumPicture(const LoadedFile& file, uint16_t offset, bool flashSwapped, uint8_t* pixels);
// Draws that picture, in its first phase, in the viewer's frame.
void drawSpectrumScreen(const LoadedFile& file, uint16_t offset);

// Red, green and blue (0-63) of DAC entries 0 to 15.
using Palette16 = uint8_t[16][3];
extern const Palette16 spectrumPalette;
extern const Palette16 textPalette;
void setSpectrumPalette();
void setTextPalette();
