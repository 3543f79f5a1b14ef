#include "files/filecopy.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/machine.h"
#include "files/fileio.h"
#include "files/hostfile.h"
#include "files/replacement.h"

namespace dos = platform::dos;

namespace {
constexpr int copyBlockSize = 65530;
constexpr int copyBufferSize = copyBlockSize + 1;
}

bool copyDosFile(std::string_view sourcePath, std::string_view destinationPath) {
  auto& machineDos = platform::machine().dos;
  // The copy is of the file itself, and what it replaces is replaced as the file it is,
  // also where the drive shows either as other bytes (an archive as the image inside it).
  dos::FilesAsHeld asHeld(machineDos);
  // Both panels may show the same directory: the file is already its own copy.
  if (machineDos.sameFile(sourcePath, destinationPath)) return true;

  // A file larger than DOS sizes go would be copied only in part: it is not copied at all.
  if (hostfile::largerThanDosSizes(sourcePath)) return false;

  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[copyBufferSize]);
  if (!buffer) return false;
  dos::Handle source = 0;
  if (!fileio::openExisting(sourcePath, source)) return false;
  Replacement destination;
  destination.modeSource = std::string(sourcePath);
  if (!beginReplacement(destinationPath, destination)) {
    machineDos.close(source);
    return false;
  }

  int32_t remaining = 0;
  bool ok = machineDos.fileSize(source, remaining);
  while (ok && remaining > 0) {
    uint32_t n = static_cast<uint32_t>(std::min<int32_t>(remaining, copyBlockSize));
    ok = fileio::readNext(source, buffer.get(), n) && writeReplacement(destination, buffer.get(), n);
    remaining -= static_cast<int32_t>(n);
  }
  machineDos.close(source);
  return finishReplacement(destination, ok);
}
