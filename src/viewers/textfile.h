#pragma once
// The text files the viewers write: code page 437 lines, each ended by CR LF.
#include <string>
#include <string_view>
#include <vector>

// The bytes of such a file: each line followed by CR LF.
std::string textFileBytes(const std::vector<std::string>& lines);
// Creates (or replaces) the file and writes the lines; false when it cannot be created or
// not every byte could be written, and an older file of that name is then as it was.
bool writeTextFile(std::string_view path, const std::vector<std::string>& lines);

// Shown when a dump or listing file cannot be written; the viewer stays open.
extern const std::string_view writeFailedMessage;
