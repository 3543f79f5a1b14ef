#pragma once
// What a panel in image mode does with a key.
#include "panel/commandresult.h"

class Panel;

// Only an active panel acts; what its command asks of the main loop comes back.
CommandResult handleImageKey(Panel& panel);
