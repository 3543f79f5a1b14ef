#pragma once
// Text for a terminal or a pipe: the encoding a listing gets when none is asked for, the
// Spectrum's own characters in UTF-8, and the hex dump's rows without their frame.
#include <string>
#include <string_view>
#include <vector>

#include "tool/command.h"
#include "zxformats/fileheader.h"

namespace tool {

// "utf8" when the output is standard output, that is a terminal, and the locale (LC_ALL,
// else LC_CTYPE, else LANG) names UTF-8; else "cp437", the viewer's own export.
std::string defaultEncoding(const Args& args);
// A listing line as UTF-8: the Spectrum's characters where its character set differs from
// ASCII (60h the pound sign, 7Fh the copyright sign, 5Eh the up arrow), every other byte
// as the screen shows it.
std::string spectrumTextUtf8(std::string_view line);
// One line per 16 bytes: the address, the bytes in hex, and the bytes as ASCII with "."
// for any other; no frame, heading or closing line.
std::vector<std::string> plainHexRows(const LoadedFile& file);

}  // namespace tool
