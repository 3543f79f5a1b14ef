#pragma once
// Ordering a DOS panel's rows: directories first, then files by extension and name.
class Panel;

void sortDosEntries(Panel& panel);
