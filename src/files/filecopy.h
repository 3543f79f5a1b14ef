#pragma once
// Copying one DOS file whole, in blocks, replacing the destination.
#include <string_view>

// False when the copy could not complete; an existing destination is then as it was.
bool copyDosFile(std::string_view sourcePath, std::string_view destinationPath);
