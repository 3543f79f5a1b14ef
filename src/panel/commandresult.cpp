/*
 * Folds a later command's requests into an earlier result, in place.
 */
#include "panel/commandresult.h"

CommandResult& CommandResult::operator|=(const CommandResult& later) {
  if (later.reloadPending) {
    // Reads reloadPending before it is set below: with no earlier reload, the later one alone
    // decides about the marks.
    reloadKeepsMarks = (reloadPending == 0 || reloadKeepsMarks != 0) && later.reloadKeepsMarks != 0;
    reloadPending = 1;
  }
  if (later.redrawPending) redrawPending = 1;
  if (!later.keyBarText.empty()) keyBarText = later.keyBarText;
  return *this;
}
