// Stand-ins for the steps the shell takes from subsystems whose code has not landed yet,
// so that the program links and runs meanwhile: each does nothing and gives way to the
// real function as soon as that subsystem is built (a weak definition yields to a strong
// one). This file lives in the panel library on purpose: the linker reads that library
// after the dospanel, dosview, imagepanel and transfer libraries, so a real function there
// is always taken first; a weak stand-in in the shell library, read before them, would
// keep the real one out of the program altogether.
#include "dospanel/doskeys.h"
#include "dospanel/drives.h"
#include "dospanel/view/display.h"
#include "dospanel/view/scan.h"
#include "imagepanel/imagedisplay.h"
#include "imagepanel/imagekeys.h"
#include "transfer/copypanels.h"

// Replaced by the directory scan and sort.
__attribute__((weak)) void scanDirectory(Panel&) {}
__attribute__((weak)) void sortDosEntries(Panel&) {}
// Replaced by the DOS panel display.
__attribute__((weak)) void drawDosPanel(Panel&) {}
// Replaced by the DOS panel commands.
__attribute__((weak)) void handleDosKey(Panel&) {}
// Replaced by the drive list and the drive menu.
__attribute__((weak)) void buildDriveList() {}
__attribute__((weak)) bool chooseDrive(Panel&) { return false; }
// Replaced by the image panel display and commands.
__attribute__((weak)) void drawImagePanel(Panel&) {}
__attribute__((weak)) void handleImageKey(Panel&) {}
// Replaced by the copy between the panels.
__attribute__((weak)) void copyBetweenPanels(Panel&, Panel&) {}
