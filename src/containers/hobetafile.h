#pragma once
// A Hobeta file from its bytes (the bytes of one: zxformats/hobeta.h).
#include <cstdint>
#include <span>
#include <vector>

#include "containers/container.h"
#include "zxformats/fileheader.h"
#include "zxformats/hobeta.h"

// True when the first 17 bytes carry a matching check value.
bool looksLikeHobeta(std::span<const uint8_t> bytes);
Container readHobeta(std::span<const uint8_t> bytes);
