/*
 * Acts on the kind of the row under the cursor. A disk image or Hobeta file switches the panel to
 * image mode, then is loaded and drawn; a screen file must first be read into panel.loadedFile
 * before viewScreen runs. Both paths hand their CommandResult back to the caller.
 */
#include "dospanel/openrow.h"

#include <algorithm>
#include <cstring>

#include "imagepanel/imagedisplay.h"
#include "imagepanel/imageload.h"
#include "platform/machine.h"
#include "screen/messages.h"
#include "screen/dialogs.h"
#include "panel/panel.h"
#include "panel/panelmode.h"
#include "files/fileio.h"
#include "viewers/screenviewer.h"

namespace {

CommandResult enterContainer(Panel& panel) {
  CommandResult result = enterImageMode(panel);
  drawKeyBar(result.keyBarText);
  loadImagePanel(panel);
  drawImagePanel(panel);
  return result;
}

CommandResult showScreenFile(Panel& panel) {
  if (readWholeFile(panel.cursorPath(), panel.loadedFile)) return viewScreen(panel);
  showMessage(readFailedMessage);
  return CommandResult::none();
}

}  // namespace

CommandResult openFileRow(Panel& panel) {
  // Rows count from 1, so with dosCount 0 every cursor value stops here, before dosRow is asked.
  if (panel.dosCursor < 1 || panel.dosCursor > panel.dosCount) return CommandResult::none();
  switch (panel.dosRow(panel.dosCursor).kind) {
    case DiskImage:
    case Hobeta: return enterContainer(panel);
    case Screen: return showScreenFile(panel);
    default: return CommandResult::none();
  }
}

bool readWholeFile(std::string_view path, LoadedFile& file) {
  auto& dos = platform::machine().dos;
  platform::dos::Handle handle = 0;
  if (!fileio::openExisting(path, handle)) return false;
  int32_t size = 0;
  dos.fileSize(handle, size);
  file.header.length = static_cast<uint16_t>(size);
  // Clears what an earlier, longer file left: after a 100-byte read, data[100] onward is zero.
  std::memset(file.data, 0, dataBufferSize);
  // Screen files are far shorter than the buffer; nothing longer may run past it.
  uint32_t count = std::min<uint32_t>(file.header.length, dataBufferSize);
  uint32_t done = 0;
  dos.read(handle, file.data, count, done);
  dos.close(handle);
  return true;
}
