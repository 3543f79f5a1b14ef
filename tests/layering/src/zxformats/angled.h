#pragma once
// The same wrong way in angle brackets.
#include <screen/dialogs.h>
