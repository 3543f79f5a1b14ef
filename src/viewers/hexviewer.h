#pragma once
// The hex dump viewer of a panel's loaded file, and its dump file.
class Panel;

void viewHexDump(Panel& panel);
