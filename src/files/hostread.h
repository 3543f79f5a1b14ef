#pragma once
// Reading host files by their host paths, as the command-line tool names them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file ("-" is standard input); false with the reason in why.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
// Reads at most count bytes from the start of the file and gives its size.
bool readFilePrefix(const std::string& path, size_t count, std::vector<uint8_t>& bytes, uint64_t& size,
                    std::string& why);
// Reads the whole of an open file from its start; path names it in why.
bool readOpenFile(int fd, const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
