// A program's own file, outside every library, reaching past what the program links.
#include "screen/dialogs.h"
