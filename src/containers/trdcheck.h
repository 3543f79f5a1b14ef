#pragma once
// What a TR-DOS image's system sector should say, found from its catalogue, and what in the
// image the panels would trip over.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "containers/container.h"

struct DiskInfoFacts {
  uint8_t firstFreeTrack = 1;
  uint8_t firstFreeSector = 0;
  int32_t freeSectors = 0;
  uint8_t fileCount = 0;
  uint8_t deletedCount = 0;
};

// The first free place is behind the record that ends last; a disk without records starts
// its files on track 1.
DiskInfoFacts diskInfoFromCatalogue(const Container& disk);
// One line for each disagreement of the system sector with its catalogue.
std::vector<std::string> diskInfoProblems(const Container& disk);
// Records past the end of the disk or inside track 0, records that share sectors, and
// lengths their sectors cannot hold.
std::vector<std::string> catalogueProblems(const Container& disk);
// One line for each live record of an image of fileSize bytes whose sectors run past the end
// of the cut image (within the disk): the panels read its missing bytes as zeros.
std::vector<std::string> cutOffRecords(const Container& disk, uint64_t fileSize);
// Why the live files of an image of fileSize bytes cannot all be read whole: the first live
// record that runs past the end of the disk or past the end of a cut image; empty when they
// can. Deleted records do not count, as a pack leaves their sectors behind.
std::string unreadableLiveFile(const Container& disk, uint64_t fileSize);
// One line when records after the catalogue's end (the first record whose name starts with
// byte 0) hold data: the panels list none of them, but an append that wrote over the end
// without moving it would bring them back. track0 is the image's first bytes.
std::vector<std::string> recordsPastEnd(std::span<const uint8_t> track0);
// Writes the facts into the system sector of the image's bytes.
void writeDiskInfo(std::span<uint8_t> image, const DiskInfoFacts& facts);
