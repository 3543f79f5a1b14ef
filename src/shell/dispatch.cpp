#include "shell/dispatch.h"

#include "dospanel/doskeys.h"
#include "doslist/dosdisplay.h"
#include "imagepanel/imagedisplay.h"
#include "imagepanel/imagekeys.h"
#include "panel/panel.h"

void draw(Panel& panel) {
  if (panel.mode == dosMode) {
    drawDosPanel(panel);
  } else if (panel.mode == imageMode) {
    drawImagePanel(panel);
  }
}

// One handler per key: a DOS panel that enters an image with this key must not hand the
// same key on to the image handler.
CommandResult handleKey(Panel& panel) {
  if (panel.mode == dosMode) return handleDosKey(panel);
  if (panel.mode == imageMode) return handleImageKey(panel);
  return CommandResult::none();
}
