#pragma once
// What the host keeps about a file that DOS cannot see: its permission bits, its owner,
// and whether other names lead to it (a symbolic link, more hard links). A file that is
// replaced keeps all of them; a new copy of a file takes the source's permission bits.
#include <cstdint>
#include <string_view>

namespace hostfile {

struct Identity {
  uint32_t mode = 0;  // permission bits, set-id and sticky bits included
  uint32_t owner = 0;
  uint32_t group = 0;
  bool linked = false;  // reached through a symbolic link, or one of several hard links
};

// True when the DOS path names an entry of any kind on the host, also one that DOS does
// not list: a dangling symbolic link, a FIFO, a socket.
bool entryExists(std::string_view dosPath);
// True when the host file of a DOS path holds more bytes than a DOS size can tell
// (2,147,483,647): DOS would see, and copy, only that many of them.
bool largerThanDosSizes(std::string_view dosPath);
// The identity of the existing file of a DOS path; false when there is none.
bool identityOf(std::string_view dosPath, Identity& identity);
// Gives the file the owner and permission bits of identity; false when the process may
// not give that owner (the file's mode is then unchanged).
bool giveIdentity(std::string_view dosPath, const Identity& identity);
// Gives the file the read, write and execute bits of identity, without its set-id and
// sticky bits; false when they cannot be changed.
bool givePermissions(std::string_view dosPath, const Identity& identity);
// Gives a new file the permission bits of sourceDosPath less the process's umask, as a
// plain copy does; false when either cannot be looked at or changed.
bool takeModeOf(std::string_view dosPath, std::string_view sourceDosPath);
// The same for the temporary that becomes that copy, with the owner's read and write bits
// besides, which it needs while it is written: it is open to no one the copy is closed to.
bool takeModeWhileWritten(std::string_view dosPath, std::string_view sourceDosPath);

}  // namespace hostfile
