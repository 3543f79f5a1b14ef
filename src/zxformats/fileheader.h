#pragma once
// The 13-byte description of one TR-DOS file, and the in-memory form of one file.
#include <cstdint>

#pragma pack(push, 1)
struct FileHeader {
  uint8_t name[8];  // blank-padded; a first byte of 1 marks a deleted file in an image
  uint8_t type;     // 'B' BASIC, 'C' code; other letters are carried, not interpreted
  uint16_t start;
  uint16_t length;
};

// One catalogue record of an image: the header, then where the file lies.
struct CatalogEntry {
  FileHeader header;
  uint8_t sectorCount;
  uint8_t firstSector;
  uint8_t firstTrack;
};
#pragma pack(pop)
static_assert(sizeof(FileHeader) == 13);
static_assert(sizeof(CatalogEntry) == 16);

// One Spectrum file held in memory: its header, its sectors in a 65,531-byte buffer
// owned elsewhere, and how many sectors it occupies.
struct LoadedFile {
  FileHeader header;
  uint8_t* data;
  uint16_t sectorCount;
};

constexpr int dataBufferSize = 65531;
