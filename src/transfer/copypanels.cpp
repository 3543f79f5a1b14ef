/*
 * Picks the transfer for a copy from the modes of the two panels.
 */
#include "transfer/copypanels.h"

#include "panel/panel.h"
#include "transfer/transfers.h"

namespace {

using Transfer = CommandResult (*)(Panel& source, Panel& target);

// By source mode, then target mode.
constexpr Transfer transfers[2][2] = {
    {copyDosToDos, copyDosToImage},
    {copyImageToDos, copyImageToImage},
};

}  // namespace

CommandResult copyBetweenPanels(Panel& source, Panel& target) {
  // Modes beyond the 2 by 2 table have to stop here, before they index it.
  if (source.mode > imageMode || target.mode > imageMode) return CommandResult::none();
  return transfers[source.mode][target.mode](source, target);
}
