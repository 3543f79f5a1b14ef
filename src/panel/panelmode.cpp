/*
 * Changes a panel's mode together with its container fields, which are filled from the row under
 * the DOS cursor or emptied.
 */
#include "panel/panelmode.h"

#include <string>

#include "panel/flags.h"
#include "panel/panel.h"
#include "platform/machine.h"

void enterImageMode(Panel& panel) {
  panel.mode = imageMode;
  panel.containerName = panel.cursorFileName();
  auto host = platform::machine().dos.hostPath(panel.cursorPath());
  // Without a host path the field is left empty.
  panel.containerHostPath = host ? host->string() : std::string();
  keyBarText = imageKeyBarText;
}

void enterDosMode(Panel& panel) {
  panel.mode = dosMode;
  panel.containerName.clear();
  panel.containerHostPath.clear();
  keyBarText = dosKeyBarText;
}
