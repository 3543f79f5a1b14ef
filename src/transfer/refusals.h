#pragma once
// What a transfer tells the user: refusals by file kind, and the adders' result codes.
#include <cstdint>
#include <string_view>

class Panel;

constexpr std::string_view crackNoGoodMessage = "Crack no good.";
constexpr std::string_view tooManyFilesMessage = "To many files in TRD file.";
constexpr std::string_view noFreeSpaceMessage = "No free space in TRD file.";
// The two callers spell their I/O message differently.
constexpr std::string_view dosToImageIoMessage = "I/O Error.";
constexpr std::string_view imageToImageIoMessage = "I/O error.";

// Refuses a file or container of this kind: "Crack no good." for a directory, the
// unsupported-kind message for every other kind, nothing for an unknown value (such as
// the kind of an image panel whose cursor is off its DOS list).
void refuseKind(uint8_t kind);

// True when the image panel shows a TR-DOS image; otherwise refuses its container.
bool showsDiskImage(const Panel& panel);

// Shows the message of an adder's result code (none for success or an unknown code).
void showAddResult(uint8_t result, std::string_view ioMessage);
