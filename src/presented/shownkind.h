#pragma once
// Which files may be shown as other bytes, by the extension of their host names alone.
#include <cstdint>
#include <string_view>

namespace presented {

enum class ShownKind : uint8_t { none, scl, cutImage, archive };

// scl, trd, zip, gz, bz2 or xz, in any case; a trd is a cut image when it is short.
ShownKind shownKindOf(std::string_view hostName);

}  // namespace presented
