#pragma once
// Includes back down into the formats, closing a circle between the two folders.
#include "zxformats/wrongway.h"
