#pragma once
// A format header that reaches up to the screen: the layering check must refuse it.
#include "screen/dialogs.h"
