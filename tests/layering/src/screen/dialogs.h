#pragma once
// Includes back down into the formats (in angle brackets), closing a circle between the two folders.
#include <zxformats/wrongway.h>
