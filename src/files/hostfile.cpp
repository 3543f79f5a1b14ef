#include "files/hostfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/machine.h"

namespace hostfile {

namespace {

constexpr mode_t permissionBits = 07777;
constexpr mode_t plainCopyBits = 0777;  // a plain copy drops the set-id and sticky bits
constexpr off_t largestDosSize = 2'147'483'647;

std::optional<std::string> hostOf(std::string_view dosPath) {
  auto path = platform::machine().dos.hostPath(dosPath);
  if (!path) return std::nullopt;
  return path->string();
}

// The process's umask: reading it means setting it, and setting it back.
mode_t processUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

bool entryExists(std::string_view dosPath) {
  auto path = hostOf(dosPath);
  struct stat status {};
  return path && lstat(path->c_str(), &status) == 0;
}

bool largerThanDosSizes(std::string_view dosPath) {
  auto path = hostOf(dosPath);
  struct stat status {};
  return path && stat(path->c_str(), &status) == 0 && status.st_size > largestDosSize;
}

bool identityOf(std::string_view dosPath, Identity& identity) {
  auto path = hostOf(dosPath);
  struct stat link {};
  struct stat file {};
  if (!path || lstat(path->c_str(), &link) != 0 || stat(path->c_str(), &file) != 0) return false;
  identity.mode = file.st_mode & permissionBits;
  identity.owner = file.st_uid;
  identity.group = file.st_gid;
  identity.linked = S_ISLNK(link.st_mode) || file.st_nlink > 1;
  return true;
}

bool giveIdentity(std::string_view dosPath, const Identity& identity) {
  auto path = hostOf(dosPath);
  struct stat status {};
  if (!path || lstat(path->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // The owner first: changing it clears the set-id bits that the mode then puts back.
  if ((status.st_uid != identity.owner || status.st_gid != identity.group) &&
      chown(path->c_str(), identity.owner, identity.group) != 0)
    return false;
  return chmod(path->c_str(), identity.mode) == 0;
}

bool givePermissions(std::string_view dosPath, const Identity& identity) {
  auto path = hostOf(dosPath);
  return path && chmod(path->c_str(), identity.mode & plainCopyBits) == 0;
}

namespace {

// Gives the file the bits a plain copy of sourceDosPath has, and the extra bits besides.
bool takeCopyModeOf(std::string_view dosPath, std::string_view sourceDosPath, mode_t extra) {
  auto path = hostOf(dosPath);
  auto source = hostOf(sourceDosPath);
  struct stat status {};
  if (!path || !source || stat(source->c_str(), &status) != 0) return false;
  return chmod(path->c_str(), (status.st_mode & plainCopyBits & ~processUmask()) | extra) == 0;
}

}  // namespace

bool takeModeOf(std::string_view dosPath, std::string_view sourceDosPath) {
  return takeCopyModeOf(dosPath, sourceDosPath, 0);
}

bool takeModeWhileWritten(std::string_view dosPath, std::string_view sourceDosPath) {
  return takeCopyModeOf(dosPath, sourceDosPath, S_IRUSR | S_IWUSR);
}

}  // namespace hostfile
