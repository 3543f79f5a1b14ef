#pragma once
// Marking DOS rows: every change of a mark adjusts the panel's selection totals with it.
#include <cstdint>

class Panel;

void setDosMark(Panel& panel, uint16_t index, bool marked);
