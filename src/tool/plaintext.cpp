/*
 * Chooses a listing's encoding, turns Spectrum text into UTF-8 and lays out hex rows. The choice
 * depends on the output option, the terminal and the environment; the two converters work from
 * their argument alone.
 */
#include "tool/plaintext.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/cp437.h"
#include "viewers/filebytes.h"

namespace tool {

namespace {

constexpr int bytesPerRow = 16;

bool localeIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first one with a value decides, even against UTF-8:
    // LC_ALL=C wins over LANG=en_US.UTF-8.
    if (value == nullptr || *value == '\0') continue;
    return strcasestr(value, "UTF-8") != nullptr || strcasestr(value, "utf8") != nullptr;
  }
  return false;
}

}  // namespace

std::string defaultEncoding(const Args& args) {
  bool toStandardOutput = args.value("-o", "-") == "-";
  return toStandardOutput && isatty(STDOUT_FILENO) == 1 && localeIsUtf8() ? "utf8" : "cp437";
}

std::string spectrumTextUtf8(std::string_view line) {
  std::string out;
  for (char c : line) {
    switch (static_cast<uint8_t>(c)) {
      case 0x5E: out += "\u2191"; break;
      case 0x60: out += "\u00A3"; break;
      case 0x7F: out += "\u00A9"; break;
      default: frontend::appendCp437AsUtf8(out, static_cast<uint8_t>(c));
    }
  }
  return out;
}

std::vector<std::string> plainHexRows(const LoadedFile& file) {
  std::vector<std::string> rows;
  for (uint32_t at = 0; at < file.header.length; at += bytesPerRow) {
    char address[8];
    std::snprintf(address, sizeof address, "%04X", file.header.start + at);
    std::string row = std::string(address) + " ";
    std::string characters;
    for (uint32_t k = at; k < at + bytesPerRow; ++k) {
      // Three blanks stand for each byte past the end, keeping the character column in line: a
      // length of 20 gives a second row of 4 bytes and 12 gaps.
      if (k >= file.header.length) {
        row += "   ";
        continue;
      }
      uint8_t value = fileByte(file, k);
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", value);
      row += hex;
      characters.push_back(value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.');
    }
    rows.push_back(row + "  " + characters);
  }
  return rows;
}

}  // namespace tool
