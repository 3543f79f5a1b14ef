#pragma once
// Switching a panel between its DOS list and the catalogue of a container. Each switch
// returns the new mode's key bar, for the main loop to keep; the caller shows it at once
// and draws the panel.
#include <string_view>

#include "panel/commandresult.h"

class Panel;

extern const std::string_view dosKeyBarText;
extern const std::string_view imageKeyBarText;

// Image mode on the container under the DOS cursor, held by its file name and its host
// file, so that a rescan finds its row again even when a new file has taken the name.
CommandResult enterImageMode(Panel& panel);
// DOS mode; the container is let go. Its rows stay in memory but are no longer shown.
CommandResult enterDosMode(Panel& panel);
