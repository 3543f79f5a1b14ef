/*
 * Turns an adder's result code into at most one message; only the text for an unreadable source
 * comes from the caller.
 */
#include "panel/addresult.h"

#include "screen/dialogs.h"
#include "screen/messages.h"
#include "zxformats/imagewriter.h"

void showAddResult(uint8_t result, std::string_view ioMessage) {
  switch (result) {
    case addCatalogueFull: showMessage(tooManyFilesMessage); break;
    case addNoRoom: showMessage(noFreeSpaceMessage); break;
    case addSourceUnreadable: showMessage(ioMessage); break;
    default: break;
  }
}
