#pragma once
// Listing one line of a BASIC program as text, its keywords spelled out.
#include <cstdint>
#include <string>

#include "zxformats/fileheader.h"

// Lists the program line that starts at position (big-endian line number, little-endian
// body length, body) with its keywords spelled out, at most 255 characters: only the bytes
// of its body, as many as the length field gives. Advances position to right after that
// body, where the next line starts; it saturates at 65,535 rather than wrapping, so a
// listing loop over the program always ends.
std::string listBasicLine(const LoadedFile& file, uint16_t& position);
