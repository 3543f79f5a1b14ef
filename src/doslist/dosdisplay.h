#pragma once
// Drawing a panel in DOS mode.
class Panel;

void drawDosPanel(Panel& panel);
