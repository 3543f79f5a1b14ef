#pragma once
// Copying one DOS file whole, in blocks, replacing the destination.
#include <string_view>

constexpr int copyBlockSize = 65530;

// False when the copy could not complete, or the source is larger than a DOS size can tell;
// an existing destination is then as it was. An
// existing destination keeps its permission bits, owner and links; a new one takes the
// source's permission bits less the umask.
bool copyDosFile(std::string_view sourcePath, std::string_view destinationPath);
