// preview: what a file manager's preview pane shows of a Spectrum file, on standard output
// only, no more lines than it has room for.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "containers/diskfile.h"
#include "tool/command.h"
#include "tool/containerscreen.h"
#include "tool/desktopsource.h"
#include "tool/names.h"
#include "tool/plaintext.h"
#include "tool/rawfile.h"
#include "tool/terminalpicture.h"
#include "viewers/basiclister.h"

namespace tool {

namespace {

// The first draws no picture at all, ansi builds one from rows of text, and the last two send an
// image.
enum class Look : uint8_t { text, ansi, sixel, kitty };

// These values hold where neither the terminal nor an option gives others.
struct Pane {
  int columns = 80;
  int rows = 24;
  Look look = Look::ansi;
  int cellWidth = 8;  // pixels, for a sixel image
  int cellHeight = 16;
};

// The first columns characters of a UTF-8 line.
std::string fitted(const std::string& line, int columns) {
  size_t at = 0;
  for (int shown = 0; at < line.size(); ++shown) {
    // Stops at the start of the first character too many, so the cut does not split a UTF-8
    // sequence. Each code point counts as one column.
    if (shown == columns) return line.substr(0, at);
    ++at;
    while (at < line.size() && (static_cast<uint8_t>(line[at]) & 0xC0) == 0x80) ++at;
  }
  return line;
}

std::vector<std::string> catalogueLines(const Container& c, size_t most) {
  std::vector<std::string> lines;
  size_t live = 0;
  for (const ZxFile& f : c.files) live += !f.deleted;
  std::string head = std::string(formatName(c.format));
  for (char& ch : head) ch = static_cast<char>(ch & ~0x20);
  if (c.format == Format::trd) {
    head += " \"" + escapedBytes(c.label) + "\", " + std::to_string(c.tracks) + " tracks, " + std::to_string(c.sides) +
            (c.sides == 1 ? " side" : " sides") + ", " + std::to_string(c.freeSectors) + " free";
  }
  head += ", " + std::to_string(live) + (live == 1 ? " file" : " files");
  lines.push_back(head);
  for (const ZxFile& f : c.files) {
    // The heading counts towards most: a limit of 24 leaves room for 23 files. The heading is
    // returned even when most is 0, and its count covers the live files that did not fit.
    if (lines.size() >= most) break;
    if (f.deleted) continue;
    char row[64];
    std::snprintf(row, sizeof row, "%-12s %5u %5u", displayName(f).c_str(), f.start, f.length);
    lines.emplace_back(row);
  }
  return lines;
}

std::vector<std::string> listingLines(const Source& source, const ZxFile& file, size_t most) {
  SectorFile disk;
  std::vector<std::string> lines;
  // An empty result means that the file could not be taken out of the container.
  if (!diskFileOf(source.bytes, source.container, file, disk)) return lines;
  // The file is copied into a zeroed buffer of fixed size, and anything beyond that size is
  // dropped. The LoadedFile below points into this buffer, which must outlive it.
  std::vector<uint8_t> buffer(dataBufferSize, 0);
  std::copy_n(disk.sectors.begin(), std::min(disk.sectors.size(), buffer.size()), buffer.begin());
  LoadedFile loaded{disk.header, buffer.data(), disk.sectorCount};
  uint16_t position = 0;
  // Stopping at most means that a long program is listed only as far as the pane can show.
  while (position < loaded.header.length && lines.size() < most)
    lines.push_back(spectrumTextUtf8(listBasicLine(loaded, position)));
  return lines;
}

void print(const std::vector<std::string>& lines, int columns) {
  for (const std::string& line : lines) std::printf("%s\n", fitted(line, columns).c_str());
}

// The picture in the pane's look, at most box; the rows it took.
int printPicture(const std::vector<uint8_t>& pixels, CellBox box, const Pane& pane) {
  // A pane of one row can leave no rows for a picture above the catalogue; 0 tells the caller that
  // no rows were used.
  if (box.rows == 0) return 0;
  if (pane.look == Look::kitty) {
    std::fputs(kittyImage(pixels, box).c_str(), stdout);
  } else if (pane.look == Look::sixel) {
    // The cursor goes below the image's last row of pixels: the image stays a row short.
    std::fputs(sixelImage(pixels, {box.columns, std::max(1, box.rows - 1)}, pane.cellWidth, pane.cellHeight).c_str(),
               stdout);
  } else {
    for (const std::string& row : halfBlockRows(pixels, box)) std::printf("%s\n", row.c_str());
  }
  // For sixel this includes the row held back above, so the caller can subtract the same figure in
  // each look.
  return box.rows;
}

// The terminal's size replaces the defaults first, then the options replace that, so --width and
// --height win. On false, why holds the message for the usage error.
bool readPane(const Args& args, Pane& pane, std::string& why) {
  struct winsize size {};
  // The tests for zero also protect the divisions below.
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    pane.columns = size.ws_col;
    pane.rows = size.ws_row;
    if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
      // A window 1280 pixels wide with 160 columns has cells 8 pixels wide. The lower limit of 1
      // covers a reported pixel size smaller than the cell count.
      pane.cellWidth = std::max(1, size.ws_xpixel / size.ws_col);
      pane.cellHeight = std::max(1, size.ws_ypixel / size.ws_row);
    }
  }
  long value = 0;
  if (args.has("--width")) {
    // The comma operator stores the message and then returns false.
    if (!parseNumber(args.value("--width"), 1, 1000, value)) return why = "--width takes 1 to 1000", false;
    pane.columns = static_cast<int>(value);
  }
  if (args.has("--height")) {
    if (!parseNumber(args.value("--height"), 1, 1000, value)) return why = "--height takes 1 to 1000", false;
    pane.rows = static_cast<int>(value);
  }
  std::string look = args.value("--format", "ansi");
  if (look == "text") pane.look = Look::text;
  else if (look == "ansi") pane.look = Look::ansi;
  else if (look == "sixel") pane.look = Look::sixel;
  else if (look == "kitty") pane.look = Look::kitty;
  else return why = "--format takes text, ansi, sixel or kitty", false;
  return true;
}

}  // namespace

// The cases run from the most particular to the most general: a file that is itself a screen, a
// lone Hobeta BASIC program, a catalogue without a picture, and last a picture with the catalogue
// beside or below it. Each case prints and returns, so their order decides what is shown.
int runPreview(const Args& args) {
  Pane pane;
  std::string why;
  if (!readPane(args, pane, why)) return usageError("preview", why);
  Source source;
  if (!openShownSource(args.positional[0], source, why)) {
    complain(why);
    return exitUnreadable;
  }
  const Container& c = source.container;
  auto rows = static_cast<size_t>(pane.rows);
  // A zip stands for its first container, named before its catalogue.
  auto shownCatalogue = [&](size_t most) {
    std::vector<std::string> lines = catalogueLines(c, most);
    // A differing path is taken to be the argument, "//" and the member: with "a.zip" and
    // "a.zip//game.trd", substr(7) gives "game.trd". Only the heading gets this name.
    if (source.path != args.positional[0] && !lines.empty())
      lines[0] = escapedBytes(source.path.substr(args.positional[0].size() + 2)) + ": " + lines[0];
    return lines;
  };
  FoundScreen screen = findScreen(c);
  std::vector<uint8_t> pixels;
  // The tests run left to right, so the picture is not decoded for the text look or when no screen
  // was found.
  bool pictured = pane.look != Look::text && screen.file != nullptr &&
                  screenPicture(source.bytes, c, *screen.file, pixels);

  // The text branch reads screen.file without testing it, so this kind must come with a file.
  if (screen.kind == ScreenKind::own) {
    if (pictured) printPicture(pixels, pictureBox(pane.columns, pane.rows), pane);
    else print({"Spectrum screen, " + std::to_string(screen.file->length) + " bytes"}, pane.columns);
    return exitDone;
  }
  if (c.format == Format::hobeta && c.files.size() == 1 && c.files[0].type == 'B') {
    print(listingLines(source, c.files[0], rows), pane.columns);
    return exitDone;
  }
  if (!pictured) {
    print(shownCatalogue(rows), pane.columns);
    return exitDone;
  }
  // Two columns go to the gap: a pane of 80 allows the picture (80 - 2) / 2 = 39. A narrower pane,
  // or another look, puts the picture above the catalogue.
  if (pane.look == Look::ansi && pane.columns >= 60) {
    // The picture at the left, the catalogue beside it.
    CellBox box = pictureBox((pane.columns - 2) / 2, pane.rows);
    std::vector<std::string> picture = halfBlockRows(pixels, box);
    std::vector<std::string> catalogue = shownCatalogue(rows);
    // Uses the width the box really got, so columns the picture leaves over go to the catalogue.
    int besideColumns = pane.columns - box.columns - 2;
    for (size_t row = 0; row < std::min(rows, std::max(picture.size(), catalogue.size())); ++row) {
      // Below the picture's last row, blanks of the same width keep the catalogue in its column.
      std::string left = row < picture.size() ? picture[row] : std::string(static_cast<size_t>(box.columns), ' ');
      std::string right = row < catalogue.size() ? fitted(catalogue[row], besideColumns) : std::string();
      std::printf("%s  %s\n", left.c_str(), right.c_str());
    }
    return exitDone;
  }
  // Above the catalogue, in no more than half the rows when the catalogue needs them.
  std::vector<std::string> catalogue = shownCatalogue(rows);
  // In 24 rows, a catalogue of 5 lines leaves the picture max(19, 12) = 19, and one of 24 lines
  // leaves it max(0, 12) = 12.
  int pictureRows = std::max(pane.rows - static_cast<int>(catalogue.size()), pane.rows / 2);
  int used = printPicture(pixels, pictureBox(pane.columns, pictureRows), pane);
  // Works from the rows really used, so a picture shorter than its share leaves more lines to the
  // catalogue. The min keeps resize from adding empty lines; the subtraction is unsigned and needs
  // used to be no more than rows.
  catalogue.resize(std::min(catalogue.size(), rows - static_cast<size_t>(used)));
  print(catalogue, pane.columns);
  return exitDone;
}

}  // namespace tool
