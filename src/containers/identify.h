#pragma once
// Which kind of container a file is, from its first bytes and its name, and reading it.
#include <cstdint>
#include <span>
#include <string_view>

#include "containers/container.h"

// The format the bytes (the first of fileSize bytes) and the name point to: the SCL and TZX
// signatures first, then the name's extension, then what the bytes look like (a TR-DOS
// system sector before the shorter signatures).
Format guessFormat(std::span<const uint8_t> bytes, uint64_t fileSize, std::string_view fileName);
// Reads the whole container in bytes as format.
Container readContainer(std::span<const uint8_t> bytes, Format format);
