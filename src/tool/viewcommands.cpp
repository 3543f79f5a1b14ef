// basic, hex and scr: what the panels' BASIC viewer, hex viewer and screen viewer write or
// show, from the same code.
#include "frontend/cp437.h"
#include "tool/command.h"
#include "tool/hostfiles.h"
#include "tool/plaintext.h"
#include "tool/png.h"
#include "tool/rawfile.h"
#include "tool/viewedfile.h"
#include "viewers/basicviewer.h"
#include "viewers/hexviewer.h"
#include "viewers/screenviewer.h"
#include "viewers/textfile.h"

namespace tool {

namespace {

// The result is the command's exit code, and a failed write has already been complained about.
int writeOutput(const std::string& path, const std::string& bytes) {
  std::string why;
  std::span<const uint8_t> out(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (writeFileBeside(path, out, why) == HostWrite::written) return exitDone;
  complain(why);
  return exitWriteFailed;
}

// UTF-8 lines ended by LF: the listing in the Spectrum's characters, the export's first and
// last line (when framed) as the screen shows them.
std::string utf8Listing(const std::vector<std::string>& lines, bool framed) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool frame = framed && (i == 0 || i + 1 == lines.size());
    // Frame lines are CP437 text and listing lines Spectrum text, so decoding one as the other
    // would give wrong characters.
    out += (frame ? frontend::cp437ToUtf8(lines[i]) : spectrumTextUtf8(lines[i])) + "\n";
  }
  return out;
}

std::string lfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

int runBasic(const Args& args) {
  std::string encoding = args.value("--encoding", defaultEncoding(args));
  // Checked before the file is opened, so a wrong option is reported as a usage error even when
  // the file is bad too.
  if (encoding != "cp437" && encoding != "utf8") return usageError("basic", "--encoding takes utf8 or cp437");
  ViewedFile viewed;
  if (int code = openViewedFile(args, 'B', viewed); code != exitDone) return code;
  std::vector<std::string> lines = basicListingLines(viewed.file);
  bool framed = !args.has("--plain");
  // Needs at least two lines, banner and trailer, from basicListingLines. framed is false from
  // here on, so utf8Listing treats the new first and last lines as listing text.
  if (!framed) lines = std::vector<std::string>(lines.begin() + 1, lines.end() - 1);  // the banner and trailer
  return writeOutput(args.value("-o", "-"), encoding == "utf8" ? utf8Listing(lines, framed) : textFileBytes(lines));
}

int runHex(const Args& args) {
  ViewedFile viewed;
  if (int code = openViewedFile(args, 'C', viewed); code != exitDone) return code;
  // The plain rows end in LF here; the viewer's own dump goes through textFileBytes, as the CP437
  // listing of runBasic does.
  if (args.has("--plain")) return writeOutput(args.value("-o", "-"), lfLines(plainHexRows(viewed.file)));
  return writeOutput(args.value("-o", "-"), textFileBytes(hexDumpLines(viewed.file)));
}

int runScr(const Args& args) {
  long scale = 1;
  long flash = 0;
  // Unlike basic and hex, which fall back to "-", scr insists on a named output.
  if (!args.has("-o")) return usageError("scr", "-o OUT.png is needed");
  if (args.has("--scale") && !parseNumber(args.value("--scale"), 1, 8, scale)) return usageError("scr", "--scale takes 1 to 8");
  if (args.has("--flash") && !parseNumber(args.value("--flash"), 0, 1, flash)) return usageError("scr", "--flash takes 0 or 1");
  ViewedFile viewed;
  if (int code = openViewedFile(args, 'C', viewed); code != exitDone) return code;
  // One palette entry per pixel at original size; the scale is applied by paletteImagePng.
  std::vector<uint8_t> picture(pictureWidth * pictureHeight);
  spectrumPicture(viewed.file, 0, flash == 1, picture.data());
  std::vector<uint8_t> png;
  if (!paletteImagePng(picture, pictureWidth, pictureHeight, static_cast<int>(scale), spectrumPalette, png)) {
    complain("the picture could not be encoded");
    return exitWriteFailed;
  }
  // The string merely carries the PNG's bytes to writeOutput; built from a range, it keeps zero
  // bytes.
  return writeOutput(args.value("-o"), std::string(png.begin(), png.end()));
}

}  // namespace tool
