/*
 * Switches a panel's mode and keeps its container fields in step: they are filled from the row
 * under the DOS cursor on entering image mode and emptied on leaving it.
 */
#include "panel/panelmode.h"

#include <string>

#include "panel/panel.h"
#include "platform/machine.h"

// The separators are the box-drawing bar, B3h in code page 437.
const std::string_view dosKeyBarText =
    "F1 Help\xB3"
    "F4 New TRD\xB3"
    "F5 Copy\xB3"
    "F6 Move\xB3"
    "F8 Delete\xB3"
    "F10 Exit";
const std::string_view imageKeyBarText =
    "F1 Help\xB3"
    "F3 View\xB3"
    "F4 Extract\xB3"
    "F5 Copy\xB3"
    "F6 Move\xB3"
    "F7 Screen\xB3"
    "F8 Delete\xB3"
    "F10 Exit";

CommandResult enterImageMode(Panel& panel) {
  panel.mode = imageMode;
  // The DOS cursor must be on a row, since cursor 0 would index before the block. A path that
  // yields no host file leaves containerHostPath empty.
  panel.containerName = panel.cursorFileName();
  auto host = platform::machine().dos.hostPath(panel.cursorPath());
  panel.containerHostPath = host ? host->string() : std::string();
  return CommandResult::keyBar(imageKeyBarText);
}

CommandResult enterDosMode(Panel& panel) {
  panel.mode = dosMode;
  panel.containerName.clear();
  panel.containerHostPath.clear();
  return CommandResult::keyBar(dosKeyBarText);
}
