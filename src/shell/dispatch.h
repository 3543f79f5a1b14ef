#pragma once
// The Panel's two operations that depend on what it shows: a DOS directory or an image.
#include "panel/commandresult.h"

class Panel;

// Any mode other than DOS or image draws nothing and ignores keys.
void draw(Panel& panel);
// Offers the key in lastKeyExtended / lastKeyCode; only an active panel acts on it, and
// what it asks of the main loop comes back.
CommandResult handleKey(Panel& panel);
