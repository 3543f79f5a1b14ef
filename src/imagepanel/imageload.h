#pragma once
// Filling a panel's image rows from the container under its DOS cursor.
class Panel;

void loadImagePanel(Panel& panel);
