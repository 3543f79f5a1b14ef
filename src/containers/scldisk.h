#pragma once
// An SCL archive as the TR-DOS disk of its files, each in the record of its own number,
// laid one after another from track 1 as the panels' writer appends them; and a disk made
// an archive again of its live files.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The label of the disk an archive stands for.
extern const std::string_view sclDiskLabel;

// The disk's first trdListingBytes (its catalogue and system sector) from the archive's
// headers alone: scl may be only the first bytes of an archive of fileSize bytes, as many
// as hold its headers. False when it is no sound archive or its files do not fit one disk
// (more than 128, more sectors than it has, a name a catalogue cannot hold).
bool sclDiskListing(std::span<const uint8_t> scl, uint64_t fileSize, std::vector<uint8_t>& listing);
// The whole disk (655,360 bytes) of an archive; false as for its listing.
bool sclDisk(std::span<const uint8_t> scl, std::vector<uint8_t>& disk);
// The archive of the disk's live files, in catalogue order, with its check value; false
// when the disk's catalogue cannot be followed.
bool sclOfDisk(std::span<const uint8_t> disk, std::vector<uint8_t>& scl);
