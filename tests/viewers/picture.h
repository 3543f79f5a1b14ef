#pragma once
// The Spectrum screen as the screen viewer should show it, worked out independently of the
// viewer, and PNG pictures read back for comparison.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace viewer_test {

constexpr uint8_t cyanFrame = 5;

// The colour entry of pixel (x, y) of the 320x200 screen for a picture that starts at
// offset in data: the picture's own attributes, or the fixed F0h.
uint8_t expectedPixel(const std::vector<uint8_t>& data, bool ownColours, int offset, int x, int y);

// 8-bit RGB, 3 bytes a pixel; empty when the file cannot be read.
std::vector<uint8_t> readPng(const std::filesystem::path& file, int& width, int& height);

// Compares a few hundred pixels of a 320x200 RGB picture, most in the picture and some in
// the frame, with the Spectrum colours they should have; describes the first mismatch.
std::string sampledDifferences(const std::vector<uint8_t>& rgb, const std::vector<uint8_t>& data, bool ownColours,
                               int offset);

}  // namespace viewer_test
