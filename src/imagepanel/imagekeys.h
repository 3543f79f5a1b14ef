#pragma once
// What a panel in image mode does with a key.
class Panel;

void handleImageKey(Panel& panel);
