#pragma once
// Marking files of an image deleted, and packing the image without them.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// On an image's bytes. markDeleted's edit: false, the bytes unchanged, when the record is no
// file (as markDeleted below). packImage's: the live files of image in a new image of its
// label, or false when one of them cannot be read whole from it or does not go in; an image
// without files gives its own bytes back.
bool markDeletedInBytes(std::span<uint8_t> image, uint8_t record);
bool packedImageOf(std::span<const uint8_t> image, std::vector<uint8_t>& packed);

// Marks a catalogue record deleted. False, the image unchanged, when it cannot be opened
// or the record is no file (128 or more, or at the end of the catalogue); a record
// already deleted stays as it is and counts as done.
bool markDeleted(std::string_view imagePath, uint8_t record);
// Rebuilds the image with its live files only. False when the pack could not complete;
// the image is then exactly as it was. An image that cannot be opened or holds no files
// is left alone and counts as done.
bool packImage(std::string_view imagePath);
// The same; a pack that failed while it wrote over the image where it is, and could not put
// its old content back, sets oldContentKept: the image is damaged, and its old content is in
// the temporary beside it.
bool packImage(std::string_view imagePath, bool& oldContentKept);
