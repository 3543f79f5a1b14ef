#include "shell/emulator.h"

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "panel/panel.h"
#include "screen/dialogs.h"

namespace {
constexpr std::string_view notStartedMessage = "The emulator could not be started.";
}

CommandResult startEmulator(const Panel& panel) {
  if (panel.dosCount == 0 || panel.dosCursor == 0) return CommandResult::none();
  if (panel.dosRow(panel.dosCursor).kind != DiskImage) return CommandResult::none();
  // The platform hands the terminal back for the run and takes it again afterwards.
  if (!platform::machine().dos.execute(emulatorProgram, "-s " + panel.cursorPath())) {
    showMessage(notStartedMessage);
    return CommandResult::none();
  }
  // The emulator may have written to its disk: what both panels show is read again.
  return CommandResult::reload(ReloadMarks::kept);
}
