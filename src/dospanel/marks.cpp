#include "dospanel/marks.h"

#include "panel/panel.h"

void setDosMark(Panel& panel, uint16_t index, bool marked) {
  DosEntry& row = panel.dosRow(index);
  if (row.selected == marked) return;
  row.selected = marked;
  int sign = marked ? 1 : -1;
  panel.dosSelectedCount = static_cast<uint16_t>(panel.dosSelectedCount + sign);
  // Modulo 2^32, so that huge files cannot overflow it and unmarking undoes marking.
  panel.dosSelectedBytes = static_cast<int32_t>(static_cast<uint32_t>(panel.dosSelectedBytes) +
                                                static_cast<uint32_t>(sign * static_cast<int64_t>(row.size)));
}
