#pragma once
// F6 in a DOS panel: packs the disk image under the cursor.
#include "panel/commandresult.h"

class Panel;

// Only a DiskImage row is packed; any other row, or an empty list, does nothing and asks
// for nothing. A pack has both panels read again, keeping their marks.
CommandResult packDosRow(Panel& panel);
