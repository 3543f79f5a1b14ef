/*
 * Turns the text of a mount table into a list of drives, without touching any filesystem itself.
 * Each line is split into fields, the mount point is decoded, and its place and type decide
 * whether it becomes a drive and of what kind. The mounts that remain then draw letters in table
 * order from a shared string of used letters, and the result is sorted by letter. Splitting comes
 * before decoding, so that an escaped blank in a mount point does not cut the field in two.
 */
#include "platform/dos/mounts.h"

#include <algorithm>
#include <optional>
#include <string>

namespace platform::dos {

namespace {

// Filesystems that are never a drive, wherever they are mounted (autofs included: looking
// at it would mount the medium).
constexpr std::string_view pseudoTypes[] = {
    "proc",   "sysfs",    "tmpfs",      "devtmpfs", "devpts",      "cgroup",    "cgroup2",   "overlay",
    "ramfs",  "autofs",   "securityfs", "debugfs",  "tracefs",     "pstore",    "bpf",       "mqueue",
    "nsfs",   "configfs", "fusectl",    "binfmt_misc", "hugetlbfs", "efivarfs", "rpc_pipefs", "selinuxfs",
    "squashfs", "fuse.gvfsd-fuse", "fuse.portal"};
constexpr std::string_view opticalTypes[] = {"iso9660", "udf"};
constexpr std::string_view networkTypes[] = {
    "nfs",   "nfs4",  "cifs",      "smb3",       "smbfs",      "sshfs",      "fuse.sshfs", "9p",
    "afs",   "ceph",  "glusterfs", "fuse.glusterfs", "lustre", "coda",     "ncpfs",      "davfs",
    "fuse.rclone", "fuse.s3fs"};
// Filesystems of memory cards and sticks; mounted elsewhere than below /boot or /efi
// (the firmware partition) they are removable media.
constexpr std::string_view stickTypes[] = {"vfat", "msdos", "exfat"};
constexpr std::string_view removablePlaces[] = {"/media/", "/run/media/"};
constexpr std::string_view firmwarePlaces[] = {"/boot", "/efi"};

template <size_t N>
bool listed(const std::string_view (&table)[N], std::string_view value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// A place with a final slash covers only what lies beneath it. Without one the place itself counts
// too, and the next character must be a slash: "/boot" covers "/boot/efi" but not "/bootcamp".
bool below(std::string_view path, std::string_view place) {
  if (place.back() == '/') return path.starts_with(place);
  return path == place || (path.starts_with(place) && path[place.size()] == '/');
}

template <size_t N>
bool belowAny(const std::string_view (&places)[N], std::string_view path) {
  return std::any_of(std::begin(places), std::end(places), [&](std::string_view p) { return below(path, p); });
}

// The order of the tests matters: a tmpfs below /media/ is no drive, and an iso9660 disc there is
// a cdrom, not removable. A vfat at /mnt/stick is removable by its type, one at /boot/efi gets
// nothing, and neither does an ext4 at /home.
std::optional<HostDriveKind> kindOf(std::string_view mountPoint, std::string_view type) {
  if (mountPoint == "/" || listed(pseudoTypes, type)) return std::nullopt;
  if (listed(opticalTypes, type)) return HostDriveKind::cdrom;
  if (listed(networkTypes, type)) return HostDriveKind::network;
  if (belowAny(removablePlaces, mountPoint)) return HostDriveKind::removable;
  if (listed(stickTypes, type) && !belowAny(firmwarePlaces, mountPoint)) return HostDriveKind::removable;
  return std::nullopt;
}

// A field of the mount table with its octal escapes (\040 blank, \011 tab, \012 newline,
// \134 backslash) decoded.
std::string unescape(std::string_view field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, the blank.
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

// The views point into the caller's text and must not outlive it. A run of blanks separates once,
// so no field is empty.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Enters the letter it returns in used, so the next call passes over it; 0 means that none is
// left. C is in neither order, so it is not given out even when the caller does not list it as
// used.
char freeLetter(std::string& used, bool removable) {
  static constexpr std::string_view removableOrder = "ABDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view otherOrder = "DEFGHIJKLMNOPQRSTUVWXYZ";
  for (char letter : removable ? removableOrder : otherOrder) {
    if (used.find(letter) == std::string::npos) {
      used.push_back(letter);
      return letter;
    }
  }
  return 0;
}

}  // namespace

std::vector<Drive> drivesFromMountTable(std::string_view mountsText, std::string_view usedLetters) {
  struct Mount {
    std::string point;
    HostDriveKind kind;
  };
  std::vector<Mount> mounts;
  while (!mountsText.empty()) {
    size_t end = mountsText.find('\n');
    std::string_view line = mountsText.substr(0, end);
    mountsText = end == std::string_view::npos ? std::string_view() : mountsText.substr(end + 1);
    auto parts = fields(line);
    if (parts.size() < 3) continue;
    std::string point = unescape(parts[1]);
    // A later mount on the same place hides the earlier one.
    std::erase_if(mounts, [&](const Mount& m) { return m.point == point; });
    // By now the earlier mount is gone even if this one is no drive: a tmpfs mounted over a stick
    // hides the stick.
    if (auto kind = kindOf(point, parts[2])) mounts.push_back({point, *kind});
  }
  std::string used;
  for (char c : usedLetters) used.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  std::vector<Drive> drives;
  for (const Mount& m : mounts) {
    char letter = freeLetter(used, m.kind == HostDriveKind::removable);
    if (letter == 0) break;
    drives.push_back({letter, m.point, m.kind});
  }
  // Table order is not letter order: a network mount listed first takes D:, a stick after it A:.
  std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

}  // namespace platform::dos
