#pragma once
// Whole transfers at a file offset through the DOS file services. DOS reports a short
// transfer (end of file, full disk) as success with fewer bytes; these report it as failure.
#include <cstdint>
#include <string_view>

#include "platform/dos/dos.h"

namespace fileio {

// Opens an existing file the way the system opens every existing file: for reading and
// writing, so that a read-only file counts as one that cannot be opened.
bool openExisting(std::string_view path, platform::dos::Handle& handle);

// Reads count bytes from offset. The bytes the file does not hold are zeros; false when
// fewer than count bytes came.
bool readAt(platform::dos::Handle handle, uint32_t offset, void* buffer, uint32_t count);
// Writes count bytes at offset; false when fewer than count went out.
bool writeAt(platform::dos::Handle handle, uint32_t offset, const void* data, uint32_t count);
// Reads or writes count bytes at the current position, with the same rules.
bool readNext(platform::dos::Handle handle, void* buffer, uint32_t count);
bool writeNext(platform::dos::Handle handle, const void* data, uint32_t count);
// Cuts the file back to size bytes.
bool truncateTo(platform::dos::Handle handle, uint32_t size);

}  // namespace fileio
