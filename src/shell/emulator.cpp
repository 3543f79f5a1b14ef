#include "shell/emulator.h"

#include <string>

#include "panel/flags.h"
#include "platform/machine.h"
#include "panel/panel.h"

void startEmulator(const Panel& panel) {
  if (panel.dosCount == 0 || panel.dosCursor == 0) return;
  if (panel.dosRow(panel.dosCursor).kind != DiskImage) return;
  // The platform hands the terminal back for the run and takes it again afterwards.
  platform::machine().dos.execute(emulatorProgram, "-s " + panel.cursorPath());
  // The emulator may have written to its disk: what both panels show is read again.
  requestReload(ReloadMarks::kept);
}
