/*
 * Builds a TR-DOS file from the bare bytes of a host file and the options that describe it.
 * readRawFields checks the options and fills RawFields; rawSectorFile then gets name and type
 * through rawHeader, sets start and length, and pads the bytes to whole sectors. A --name is
 * parsed in both steps, so a bad one is refused before the bytes are needed.
 */
#include "tool/rawfile.h"

#include <cctype>
#include <charconv>
#include <cstring>

#include "tool/hostfiles.h"
#include "tool/names.h"
#include "zxformats/trdos.h"

namespace tool {

namespace {

constexpr uint16_t noAutostart = 32768;
constexpr size_t largestFile = 255 * sectorSize;

// The name and type of a raw file: given with --name, or its host name, whose one-letter
// extension is its type ("prog.C", as get --as raw names it; a name longer than eight, as a
// tape's may be, is cut to eight). --type overrides the letter.
bool rawHeader(const std::string& hostPath, const RawFields& fields, FileHeader& header) {
  uint8_t name8[8];
  uint8_t type = fields.type;
  if (!fields.name.empty()) {
    bool typed = parseDiskName(fields.name, name8, type);
    // The ".C" is a probe that lets a bare name such as "prog" parse; the type it leaves behind is
    // replaced on the next line.
    if (!typed && !parseDiskName(fields.name + ".C", name8, type)) return false;
    if (!typed || fields.typeGiven) type = fields.type;
  } else {
    std::string base = baseName(hostPath);
    size_t dot = base.rfind('.');
    std::string stem = hostStem(hostPath).substr(0, 8);
    // "longername.B" fails whole and is tried again as "longerna.B", which keeps its type letter.
    bool typed = parseDiskName(base, name8, type) ||
                 (dot != std::string::npos && dot > 0 && parseDiskName(stem + base.substr(dot), name8, type));
    if (!typed) {
      for (size_t i = 0; i < 8; ++i) name8[i] = i < stem.size() ? static_cast<uint8_t>(stem[i]) : ' ';
      type = fields.type;
    } else if (fields.typeGiven) {
      type = fields.type;
    }
  }
  std::memcpy(header.name, name8, 8);
  header.type = type;
  return true;
}

std::string noDiskName(const std::string& name) {
  return "--name " + name + " is no TR-DOS name (8 characters, a one-letter type)";
}

}  // namespace

std::string hostStem(const std::string& hostPath) {
  std::string base = baseName(hostPath);
  size_t dot = base.rfind('.');
  return base.substr(0, dot == 0 ? base.size() : dot);
}

bool parseNumber(const std::string& text, long low, long high, long& value) {
  // Decimal whatever the leading zeros (010 is ten), or 0x and hexadecimal digits; no sign,
  // blank or anything after the digits.
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  // from_chars would take a minus sign, so the first character is checked here. "0x" alone counts
  // as decimal and fails at the x.
  if (first == last || !std::isxdigit(static_cast<unsigned char>(*first))) return false;
  auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  // "12a" stops before last and fails. value may already be overwritten when the range check
  // fails.
  return error == std::errc() && end == last && value >= low && value <= high;
}

bool readRawFields(const Args& args, RawFields& fields, std::string& why) {
  fields.name = args.value("--name");
  uint8_t name8[8];
  uint8_t type = 0;
  if (!fields.name.empty() && !parseDiskName(fields.name, name8, type) && !parseDiskName(fields.name + ".C", name8, type))
    return why = noDiskName(fields.name), false;
  long value = 0;
  if (args.has("--type")) {
    std::string t = args.value("--type");
    if (t.size() != 1) return why = "--type takes one letter", false;
    fields.type = static_cast<uint8_t>(t[0]);
    fields.typeGiven = true;
  }
  if (args.has("--start")) {
    if (!parseNumber(args.value("--start"), 0, 65535, value)) return why = "--start takes 0 to 65535", false;
    fields.start = static_cast<uint16_t>(value);
    fields.startGiven = true;
  }
  if (args.has("--autostart")) {
    if (!parseNumber(args.value("--autostart"), 0, 9999, value)) return why = "--autostart takes a line 0 to 9999", false;
    fields.autostart = static_cast<uint16_t>(value);
    // Without --type, --autostart makes the file a program, even over a letter in the name. With
    // --type C the type stays and rawSectorFile adds no line mark.
    if (!fields.typeGiven) {
      fields.type = 'B';
      fields.typeGiven = true;
    }
  }
  return true;
}

bool rawSectorFile(const std::string& hostPath, std::vector<uint8_t> bytes, const RawFields& fields, SectorFile& out,
                   std::string& why) {
  out = SectorFile{};
  FileHeader& header = out.header;
  if (!rawHeader(hostPath, fields, header)) {
    why = noDiskName(fields.name);
    return false;
  }
  size_t size = bytes.size();
  header.start = fields.start;
  // The cap stops a large size from wrapping to a small length; such a file is refused below.
  header.length = static_cast<uint16_t>(std::min<size_t>(size, 0xFFFF));
  if (header.type == 'B') {
    header.start = header.length;  // a program's start field holds its length with variables
    if (fields.autostart != noAutostart) {
      uint8_t mark[4] = {0x80, 0xAA, static_cast<uint8_t>(fields.autostart), static_cast<uint8_t>(fields.autostart >> 8)};
      bytes.insert(bytes.end(), mark, mark + 4);
    }
  }
  if (bytes.size() > largestFile) {
    why = "larger than a TR-DOS file can be (" + std::to_string(size) + " bytes)";
    return false;
  }
  // Rounds up: with 256-byte sectors, 257 bytes take 2 and an empty file takes 0. The check above
  // keeps the count within a byte.
  out.sectorCount = static_cast<uint8_t>((bytes.size() + sectorSize - 1) / sectorSize);
  bytes.resize(size_t{out.sectorCount} * sectorSize, 0);
  out.sectors = std::move(bytes);
  return true;
}

}  // namespace tool
