/*
 * Sends a copy to one of four transfers, using the two panels' modes as table indexes.
 */
#include "transfer/copypanels.h"

#include "panel/panel.h"
#include "transfer/transfers.h"

namespace {

using Transfer = void (*)(Panel& source, Panel& target);

// By source mode, then target mode.
constexpr Transfer transfers[2][2] = {
    {copyDosToDos, copyDosToImage},
    {copyImageToDos, copyImageToImage},
};

}  // namespace

void copyBetweenPanels(Panel& source, Panel& target) {
  // Modes above imageMode have no table entry and copy nothing.
  if (source.mode > imageMode || target.mode > imageMode) return;
  transfers[source.mode][target.mode](source, target);
}
