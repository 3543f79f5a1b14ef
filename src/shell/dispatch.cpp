#include "shell/dispatch.h"

#include "dospanel/doskeys.h"
#include "dospanel/view/display.h"
#include "imagepanel/imagedisplay.h"
#include "imagepanel/imagekeys.h"
#include "shell/panel/panel.h"

void draw(Panel& panel) {
  if (panel.mode == dosMode) drawDosPanel(panel);
  if (panel.mode == imageMode) drawImagePanel(panel);
}

void handleKey(Panel& panel) {
  if (panel.mode == dosMode) handleDosKey(panel);
  if (panel.mode == imageMode) handleImageKey(panel);
}
