// A program's folder: its own headers are allowed, a library it does not link is not.
#include "tool/command.h"
#include <screen/dialogs.h>
