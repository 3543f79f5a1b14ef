#pragma once
// Reading a DOS directory into a panel's rows, classified, and sorting them.
class Panel;

void scanDirectory(Panel& panel);
void sortDosEntries(Panel& panel);

// Tells the user, once, that a scan since the last call kept only the first 2,500 rows.
// The main loop calls it when the screen is drawn, so that the message is seen (at
// start-up the scans run while the palette is faded out) and said once for both panels.
void tellIfListCut();
