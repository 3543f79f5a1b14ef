#pragma once
// The Spectrum screen picture viewer of a panel's loaded file.
class Panel;

void viewScreen(Panel& panel);
// The image panel's screen key: loads the file under the image cursor, then views it.
void screenCommand(Panel& panel);
