/*
 * Prepares a panel by hand for the viewer tests and turns the text screen into strings they can
 * compare. The constructor selects image mode and a default container, which a test may replace
 * through setContainer; loadFile then sets the catalogue row, the loaded header and the buffer
 * together, so that they agree. Both text conversions rest on one glyph table, built at first use.
 */
#include "viewertest.h"

#include <array>
#include <cstring>
#include <map>

namespace viewer_test {

namespace {

// The 256 glyphs of code page 437 as the screen shows them (0 and 255 as blanks).
constexpr std::string_view glyphs =
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";

// The lead byte tells the length of a UTF-8 character; the text is taken to be well formed.
size_t utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

const std::array<std::string, 256>& glyphTable() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    size_t at = 0;
    // The glyphs take one to three bytes each, so the string cannot be indexed by code and is
    // walked once from the start.
    for (auto& g : t) {
      size_t n = utf8Length(static_cast<unsigned char>(glyphs[at]));
      g = std::string(glyphs.substr(at, n));
      at += n;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string toUtf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += glyphTable()[static_cast<unsigned char>(c)];
  return out;
}

std::string toCp437(std::string_view utf8) {
  static const std::map<std::string, char> reverse = [] {
    std::map<std::string, char> m;
    // emplace keeps the first entry for a glyph. Starting at 1 leaves the blank with code 32, not
    // with 0, and 255 comes too late to replace it.
    for (int i = 1; i < 256; ++i) m.emplace(glyphTable()[i], static_cast<char>(i));
    return m;
  }();
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    size_t n = utf8Length(static_cast<unsigned char>(utf8[at]));
    // ASCII stays itself (CR and LF included); the rest maps back to its code.
    out.push_back(n == 1 ? utf8[at] : reverse.at(std::string(utf8.substr(at, n))));
    at += n;
  }
  return out;
}

FileHeader makeHeader(std::string_view name, char type, uint16_t start, uint16_t length) {
  FileHeader header{};
  std::memset(header.name, ' ', sizeof header.name);
  // A longer name is cut to the field, a shorter one stays padded with blanks; no terminating zero
  // is added.
  std::memcpy(header.name, name.data(), std::min(name.size(), sizeof header.name));
  header.type = static_cast<uint8_t>(type);
  header.start = start;
  header.length = length;
  return header;
}

ViewerTest::ViewerTest() {
  panel.mode = imageMode;
  setContainer("GAME", "TRD", DiskImage);
}

void ViewerTest::setContainer(std::string_view name, std::string_view extension, EntryKind kind) {
  DosEntry& row = panel.dosRow(1);
  // The whole row is replaced, so nothing of an earlier container is left in it.
  row = DosEntry{};
  row.name.assign(name);
  row.extension.assign(extension);
  row.kind = kind;
  row.fileCount = 1;
  panel.dosCount = 1;
  panel.dosCursor = 1;
}

void ViewerTest::loadFile(const FileHeader& header, std::string_view bytes) {
  panel.imageCount = 1;
  panel.imageCursor = 1;
  panel.imageRow(1) = ImageEntry{header, 0};
  panel.loadedFile.header = header;
  std::memset(panel.loadedFile.data, 0, dataBufferSize);
  std::memcpy(panel.loadedFile.data, bytes.data(), std::min<size_t>(bytes.size(), dataBufferSize));
  // Rounds up to whole sectors: 6,912 bytes give 27, 6,913 give 28. The count follows the bytes
  // passed in, not the header's length.
  panel.loadedFile.sectorCount = static_cast<uint16_t>((bytes.size() + 255) / 256);
}

void ViewerTest::loadFile(const FileHeader& header, const std::vector<uint8_t>& bytes) {
  loadFile(header, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ViewerTest::screenLines(int first, int last) const {
  std::string text;
  for (int row = first; row <= last; ++row) text += toUtf8(screenRow(row)) + "\n";
  return text;
}

std::string ViewerTest::attributeLines(int first, int last, std::string_view legend) const {
  std::map<uint8_t, char> names;
  // Each legend entry takes four characters, the last one three: in ".7F T7E" the dot stands for
  // 7Fh and T for 7Eh.
  for (size_t at = 0; at + 2 < legend.size(); at += 4)
    names[static_cast<uint8_t>(std::stoi(std::string(legend.substr(at + 1, 2)), nullptr, 16))] = legend[at];
  std::string text;
  for (int row = first; row <= last; ++row) {
    for (int x = 0; x < platform::screenColumns; ++x) {
      auto it = names.find(attributeAt(x, row));
      text.push_back(it == names.end() ? '?' : it->second);
    }
    text += "\n";
  }
  return text;
}

}  // namespace viewer_test
