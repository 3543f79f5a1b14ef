#pragma once
// What a panel in DOS mode does with a key, and deleting one DOS file.
#include <cstdint>
#include <string_view>

#include "panel/commandresult.h"

class Panel;

// Only an active panel acts; what its command asks of the main loop comes back.
CommandResult handleDosKey(Panel& panel);
// Opens the file for reading and writing, then erases it; the DOS error code of a
// failed open is handed back, 0 otherwise.
uint16_t deleteDosFile(std::string_view path);
