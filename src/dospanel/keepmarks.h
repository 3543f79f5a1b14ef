#pragma once
// Reading a DOS list again without losing the user's marks.
class Panel;

// Scans and sorts the panel's directory, then marks again each row whose host file was
// marked before. Rows are matched by host file, not by DOS name, so that an alias that
// now names another file never carries a mark over to it.
void rescanKeepingMarks(Panel& panel);
