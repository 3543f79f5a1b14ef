#pragma once
// What a panel in image mode does with a key.
#include "panel/commandresult.h"

class Panel;

CommandResult handleImageKey(Panel& panel);
