#pragma once
// Filling a panel's image rows from the container under its DOS cursor.
class Panel;

void loadImagePanel(Panel& panel);
// Before a command acts on the rows of an image or Hobeta panel: true when the container
// still holds what the rows were read from. When another program has changed it, the rows
// are read again and drawn, a line says the image changed, and the command must do nothing
// else: its rows may now be other files.
bool rowsStillShown(Panel& panel);
