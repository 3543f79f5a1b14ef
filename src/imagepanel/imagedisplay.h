#pragma once
// Drawing a panel in image mode.
class Panel;

void drawImagePanel(Panel& panel);
