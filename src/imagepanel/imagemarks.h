#pragma once
// Marking image rows for group commands, with the panel's selection totals kept in step.
#include <cstdint>

#include "panel/panel.h"

// Sets or clears the mark of image row i (1-based), adjusting imageSelectedCount and
// imageSelectedBytes when the mark changes.
void setImageMark(Panel& panel, uint16_t i, bool marked);

// Calls handle(i) for every marked row i in list order, unmarking each before handling it.
template <class Handle>
void takeMarkedImageRows(Panel& panel, Handle handle) {
  for (uint16_t i = 1; i <= panel.imageCount; ++i) {
    if (!panel.imageRow(i).selected) continue;
    setImageMark(panel, i, false);
    handle(i);
  }
}
