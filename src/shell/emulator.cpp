#include "shell/emulator.h"

#include <chrono>
#include <string>
#include <string_view>

#include "panel/flags.h"
#include "platform/machine.h"
#include "panel/panel.h"
#include "screen/dialogs.h"

namespace {
constexpr std::string_view notStartedMessage = "The emulator could not be started.";
// A run this short that fails did not get to show the image: its status is all there is.
constexpr std::chrono::seconds atOnce{2};
}

void startEmulator(const Panel& panel) {
  if (panel.dosCount == 0 || panel.dosCursor == 0) return;
  if (panel.dosRow(panel.dosCursor).kind != DiskImage) return;
  platform::dos::Dos& dos = platform::machine().dos;
  // The platform hands the terminal back for the run and takes it again afterwards.
  if (!dos.execute(emulatorProgram, "-s " + panel.cursorPath())) {
    showMessage(notStartedMessage);
    return;
  }
  const platform::dos::ProgramEnd& end = dos.lastProgramEnd();
  if (end.status != 0 && end.ran < atOnce)
    showMessage("The emulator ended at once with status " + std::to_string(end.status) + ".");
  // The emulator may have written to its disk: what both panels show is read again.
  requestReload(ReloadMarks::kept);
}
