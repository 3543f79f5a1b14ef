#pragma once
// What every container reader gives: the files it holds, in order, as TR-DOS-style
// records with the place of their bytes in the container, and what it knows of the disk.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Format : uint8_t { unknown, trd, scl, hobeta, tap, tzx, scr, z80, sna, szx, dsk, fdi, udi, mgt, pzx };

// The result of reading a container.
enum class ReadResult : uint8_t {
  ok,
  unknown,  // not a container of this kind at all
  damaged,  // of this kind, but its structure cannot be followed
};

struct ZxFile {
  int index = 0;              // catalogue record, or block number on a tape
  std::string nameBytes;      // 8 bytes for TR-DOS, 10 for a tape header, empty when headerless
  uint8_t type = 'C';         // TR-DOS type letter
  uint16_t start = 0;
  uint16_t length = 0;
  uint16_t sectorCount = 0;   // TR-DOS sectors; for a tape file the sectors it would take
  uint8_t track = 0;
  uint8_t sector = 0;
  bool deleted = false;
  bool headerless = false;    // a tape data block with no header before it
  uint8_t tapeType = 0;       // tape header type: 0 program, 1 numbers, 2 characters, 3 bytes
  uint16_t tapeParam1 = 0;    // autostart line of a program, start address of bytes
  uint16_t tapeParam2 = 0;    // program length without variables
  uint32_t dataOffset = 0;    // where the file's bytes start in the container
  uint32_t dataSize = 0;      // how many bytes belong to it (past the container's end read as zeros)
  std::string extension;      // a CP/M name's extension (its name is then NAME.EXT, not name.T)
  uint32_t headerSize = 0;    // bytes of a file header (PLUS3DOS) kept before dataOffset
};

struct Container {
  Format format = Format::unknown;
  ReadResult result = ReadResult::unknown;
  std::string problem;                 // one line: why the container is damaged or unknown
  std::vector<ZxFile> files;           // deleted TR-DOS records included, marked
  std::vector<std::string> warnings;   // what is odd but does not stop reading
  std::vector<std::string> notes;      // text shown by the container itself (tape texts, archive info)
  bool checkValueBad = false;          // a Hobeta or SCL check value does not match (damaged, or warned)
  // Disk images only.
  uint8_t diskType = 0;
  int tracks = 0;
  int sides = 0;
  bool cut = false;                    // shorter than its geometry
  std::string label;                   // 8 label bytes
  int32_t freeSectors = 0;
  uint8_t firstFreeTrack = 0;
  uint8_t firstFreeSector = 0;
  uint8_t fileCount = 0;
  uint8_t deletedCount = 0;
  // Bytes made while reading (an unpacked snapshot screen); files of such a container lie
  // in these rather than in the container's own bytes.
  std::vector<uint8_t> decoded;
};

// The bytes of one file of a container: its dataSize bytes from dataOffset, zeros past the end.
std::vector<uint8_t> containerFileBytes(std::span<const uint8_t> bytes, const Container& container,
                                        const ZxFile& file);

// Bytes of a file (a name, a chunk id) as a problem or warning shows them: bytes outside
// 20h-7Eh and the backslash written \xNN, so that a problem stays one line of text.
std::string printableBytes(std::string_view bytes);

// Whether the format is a TR-DOS disk image: a TRD, or one kept track by track (FDI, UDI).
bool isTrdosDisk(Format format);

// Whether the format's files keep a tape header's fields (tapeType, tapeParam1, tapeParam2)
// and are their dataSize bytes, with no sectors' padding: tapes, and the disks that keep them.
bool keepsTapeFields(Format format);

// The short name of a format as commands and JSON show it ("trd", "scl", ...).
const char* formatName(Format format);

// "length N is more than its K sectors hold" when a disk file's length fields (a program's
// start field too, its length with variables) ask for more than its sectors hold; else empty.
std::string lengthPastSectors(const ZxFile& file);
