#pragma once
// F6 in a DOS panel: packs the disk image under the cursor.
class Panel;

// Only a DiskImage row is packed; any other row, or an empty list, does nothing. Neither a
// redraw nor a rescan is asked for.
void packDosRow(Panel& panel);
