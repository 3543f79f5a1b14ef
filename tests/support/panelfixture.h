#pragma once
// What the panel fixtures share: a directory of C: shown as on entering it, rows found by
// file name, image rows marked.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "panel/panel.h"
#include "support/zximages.h"

namespace testing_support {

// The panel in DOS mode on C:\<directory>\ (C:\ for ""), sorted, cursor on row 1.
void showDirectory(Panel& panel, std::string_view directory);
// The DOS row of that file name ("GAME.$B", "SUB."); fails the test when missing.
uint16_t rowOf(const Panel& panel, std::string_view fileName);
// Marks image row i as the Ins key does (a marked row stays as it is).
void selectImageRow(Panel& panel, uint16_t i);

}  // namespace testing_support
