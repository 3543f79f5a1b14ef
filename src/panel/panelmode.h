#pragma once
// Switching a panel between its DOS list and the catalogue of a container. Each switch
// sets keyBarText to the new mode's key bar; the caller shows it and draws the panel.
class Panel;

// Image mode on the container under the DOS cursor, held by its file name and its host
// file, so that a rescan finds its row again even when a new file has taken the name.
void enterImageMode(Panel& panel);
// DOS mode; the container is let go. Its rows stay in memory but are no longer shown.
void enterDosMode(Panel& panel);
