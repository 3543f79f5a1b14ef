#include "shell/emulator.h"

#include <string>
#include <string_view>

#include "panel/flags.h"
#include "platform/machine.h"
#include "panel/panel.h"
#include "screen/dialogs.h"

namespace {
constexpr std::string_view notStartedMessage = "The emulator could not be started.";
}

void startEmulator(const Panel& panel) {
  if (panel.dosCount == 0 || panel.dosCursor == 0) return;
  if (panel.dosRow(panel.dosCursor).kind != DiskImage) return;
  // The platform hands the terminal back for the run and takes it again afterwards.
  if (!platform::machine().dos.execute(emulatorProgram, "-s " + panel.cursorPath())) {
    showMessage(notStartedMessage);
    return;
  }
  // The emulator may have written to its disk: what both panels show is read again.
  requestReload(ReloadMarks::kept);
}
