#pragma once
// Reading a DOS directory into a panel's rows, classified, and sorting them.
class Panel;

void scanDirectory(Panel& panel);
void sortDosEntries(Panel& panel);
