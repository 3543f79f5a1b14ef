/*
 * Holds the shared flags and key bar texts; both pending flags start set, as if a reload had
 * already been asked for.
 */
#include "panel/flags.h"

uint8_t redrawPending = 1;
uint8_t reloadPending = 1;
uint8_t reloadKeepsMarks = 0;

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

std::string keyBarText{dosKeyBarText};

void requestReload(ReloadMarks marks) {
  // Must read reloadPending before it is set below. The first request after a reload decides
  // freely; later ones can only turn kept into cleared, so cleared followed by kept stays 0.
  reloadKeepsMarks = (reloadPending == 0 || reloadKeepsMarks != 0) && marks == ReloadMarks::kept;
  reloadPending = 1;
  redrawPending = 1;
}
