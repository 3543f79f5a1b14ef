#pragma once
// Drives learned from the host's mount table: mounted removable media, optical media and
// network filesystems get letters of their own; local disks are reached through C: and
// pseudo or runtime filesystems (proc, sysfs, tmpfs, cgroup, overlay, ...) get none.
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace platform::dos {

// Parses text in the form of /proc/self/mounts ("device mountpoint type options 0 0",
// blanks in fields written as \040). Letters are taken in mount-table order from those
// not in usedLetters: removable media first A: and B:, then, as every other kind, D: to Z:.
// A mount point listed twice counts once, at its last mount.
std::vector<Drive> drivesFromMountTable(std::string_view mountsText, std::string_view usedLetters = "C");

}  // namespace platform::dos
