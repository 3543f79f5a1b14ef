#pragma once
// The BASIC program lister of a panel's loaded file, and its text export.
class Panel;

void viewBasicProgram(Panel& panel);
