#pragma once
// A host file that is no container, as a TR-DOS file: named by --name or by its own name
// ("prog.C", as get --as raw names it, keeps its type letter), typed, placed and, for a
// program, given its autostart line.
#include <cstdint>
#include <string>
#include <vector>

#include "containers/diskfile.h"
#include "tool/command.h"

namespace tool {

struct RawFields {
  std::string name;  // "name.T" or "name"; empty for the host file's own
  uint8_t type = 'C';
  bool typeGiven = false;
  uint16_t start = 32768;
  bool startGiven = false;
  uint16_t autostart = 32768;  // none
};

// The name part of a host file's name: before its last dot, unless that dot starts it.
std::string hostStem(const std::string& hostPath);
// --name, --type, --start and --autostart; false with the reason for a bad value.
bool readRawFields(const Args& args, RawFields& fields, std::string& why);
// False with the reason when the name is no TR-DOS name or the bytes do not fit 255 sectors.
// A file named after its host name (no --name) whose stem is longer than 8 is cut there.
bool rawSectorFile(const std::string& hostPath, std::vector<uint8_t> bytes, const RawFields& fields, SectorFile& out,
                   std::string& why);
// A whole number from low to high: decimal (leading zeros change nothing) or 0x hexadecimal.
bool parseNumber(const std::string& text, long low, long high, long& value);

}  // namespace tool
