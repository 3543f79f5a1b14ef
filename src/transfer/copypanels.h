#pragma once
// F5: copying the chosen rows of the active panel into the other panel.
class Panel;

void copyBetweenPanels(Panel& source, Panel& target);
