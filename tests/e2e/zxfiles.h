#pragma once
// Reading the files a session leaves behind, byte by byte, independently of the
// program's own readers: TR-DOS catalogue records and the Hobeta check value.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/zximages.h"

namespace e2e {

// The catalogue reader every suite shares.
using testing_support::CatalogueRecord;
using testing_support::catalogueOf;
using testing_support::diskInfoByte;
using testing_support::diskInfoWord;
using testing_support::recordData;

// True when the 17-byte header's stored check value is the published Hobeta value:
// the sum over bytes 0..14 of 257 * byte + its offset, modulo 65,536.
bool hobetaChecksumValid(const std::string& file);

// The file in dir whose name matches name case-insensitively (DOS names are capitals,
// host names may not be); an empty path when there is none.
std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& name);

}  // namespace e2e
