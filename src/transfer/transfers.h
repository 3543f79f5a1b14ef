#pragma once
// The four transfers of F5, one for each pair of panel modes. Each copies the chosen rows
// of the source into the target, reports through one-line messages, and leaves the
// screen to the main loop through what it returns.
#include "panel/commandresult.h"

class Panel;

// DOS files into the target's directory, whatever their kind; reports nothing.
CommandResult copyDosToDos(Panel& source, Panel& target);
// Hobeta and screen files into the TR-DOS image the target shows.
CommandResult copyDosToImage(Panel& source, Panel& target);
// Files of the source's TR-DOS image out as Hobeta files; reports nothing.
CommandResult copyImageToDos(Panel& source, Panel& target);
// Files of the source's TR-DOS image, or the file of its Hobeta file, into the target's image.
CommandResult copyImageToImage(Panel& source, Panel& target);
