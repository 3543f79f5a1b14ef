#pragma once
// Telling the user what an adder's result code means.
#include <cstdint>
#include <string_view>

// Shows the message of the result (nothing for success or an unknown code); ioMessage is
// the caller's own spelling of the message for a source that cannot be read.
void showAddResult(uint8_t result, std::string_view ioMessage);
