#pragma once
// What the panel fixtures share: a directory of C: shown as on entering it, rows found by
// file name, image rows marked, file headers and Hobeta check values built byte by byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "panel/panel.h"

namespace testing_support {

// The panel in DOS mode on C:\<directory>\ (C:\ for ""), sorted, cursor on row 1.
void showDirectory(Panel& panel, std::string_view directory);
// The DOS row of that file name ("GAME.$B", "SUB."); fails the test when missing.
uint16_t rowOf(const Panel& panel, std::string_view fileName);
// Marks image row i as the Ins key does (a marked row stays as it is).
void selectImageRow(Panel& panel, uint16_t i);
// The 13 header bytes of a file: name blank-padded (or cut) to 8, type, start, length.
std::string fileHeader(std::string_view name8, char type, uint16_t start, uint16_t length);
// The check value of a Hobeta header's first 15 bytes.
uint16_t hobetaCheckValue(std::string_view header15);

}  // namespace testing_support
