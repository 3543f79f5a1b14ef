/*
 * Checks how a mount table, in the form Linux gives in /proc/mounts, becomes a list of DOS drives.
 * The drives are turned into one string by describe, so letter, root, kind and order are compared
 * together. One test reads a table like that of a desktop machine, one runs small tables for
 * single rules, and the last has more mounts than letters.
 */
#include "platform/dos/mounts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::dos::drivesFromMountTable;

std::string describe(const std::vector<platform::dos::Drive>& drives) {
  // Indexed by the value of the drive's kind, so the order must follow that enum.
  static const char* kinds[] = {"fixed", "removable", "network", "cdrom"};
  std::string out;
  for (const auto& d : drives)
    out += std::string(1, d.letter) + "=" + d.root.string() + "(" + kinds[static_cast<int>(d.kind)] + ") ";
  // Each drive ends in a blank, so expected strings do too; no drives give "".
  return out;
}

// The doubled backslash leaves \040 in the table, the octal escape for a blank in a mount point.
constexpr const char* hostTable =
    "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
    "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
    "udev /dev devtmpfs rw,nosuid,relatime,size=8000000k 0 0\n"
    "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
    "tmpfs /run tmpfs rw,nosuid,nodev 0 0\n"
    "cgroup2 /sys/fs/cgroup cgroup2 rw,nosuid 0 0\n"
    "/dev/nvme0n1p1 /boot/efi vfat rw,relatime,fmask=0077 0 0\n"
    "/dev/nvme0n1p3 /home ext4 rw,relatime 0 0\n"
    "overlay /var/lib/docker/overlay2/x/merged overlay rw 0 0\n"
    "/dev/sdb1 /media/ann/MY\\040STICK vfat rw,nosuid,nodev 0 0\n"
    "/dev/sr0 /media/ann/GAMES_1986 iso9660 ro,nosuid,nodev 0 0\n"
    "server:/export/zx /mnt/zx nfs4 rw,relatime 0 0\n"
    "//nas/share /mnt/share cifs rw 0 0\n"
    "ann@box:/srv /home/ann/remote fuse.sshfs rw,nosuid 0 0\n"
    "/dev/sdc1 /run/media/ann/CARD exfat rw 0 0\n"
    "/dev/sdd1 /mnt/stick vfat rw 0 0\n"
    "systemd-1 /media/auto autofs rw 0 0\n"
    "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n";

// Removable mounts take A and B first: the stick gets A and CARD gets B, though CARD comes late in
// the table. With both gone, /mnt/stick falls in after the others as H. The list is in letter
// order, not table order, and /boot/efi gets no letter despite being vfat.
TEST(MountTable, GivesLettersToRemovableOpticalAndNetworkMountsOnly) {
  EXPECT_EQ(describe(drivesFromMountTable(hostTable)),
            "A=/media/ann/MY STICK(removable) B=/run/media/ann/CARD(removable) D=/media/ann/GAMES_1986(cdrom) "
            "E=/mnt/zx(network) F=/mnt/share(network) G=/home/ann/remote(network) H=/mnt/stick(removable) ");
}

TEST(MountTable, Cases) {
  struct Case {
    const char* what;
    const char* table;
    const char* used;
    const char* expected;
  };
  // With "ACD" in use, the removable drive moves on to B and the network drive to E.
  const Case cases[] = {
      {"empty table", "", "C", ""},
      {"pseudo and local filesystems only", "proc /proc proc rw 0 0\n/dev/sda1 / ext4 rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n",
       "C", ""},
      {"a later mount hides an earlier one on the same place",
       "/dev/sr0 /media/cd iso9660 ro 0 0\ntmpfs /media/cd tmpfs rw 0 0\nsrv:/x /net nfs rw 0 0\n", "C",
       "D=/net(network) "},
      {"letters in use are skipped", "/dev/sdb1 /media/u vfat rw 0 0\nsrv:/x /net 9p rw 0 0\n", "ACD",
       "B=/media/u(removable) E=/net(network) "},
      {"udf is optical, smb3 network", "/dev/sr1 /mnt/dvd udf ro 0 0\n//h/s /mnt/s smb3 rw 0 0\n", "C",
       "D=/mnt/dvd(cdrom) E=/mnt/s(network) "},
      {"short or broken lines are ignored", "garbage\n\n  \n/dev/sdb1 /media/u\n", "C", ""},
      {"tab, newline and backslash escapes", "/dev/sdb1 /media/a\\011b\\012c\\134d vfat rw 0 0\n", "C",
       "A=/media/a\tb\nc\\d(removable) "},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(drivesFromMountTable(c.table, c.used)), c.expected) << c.what;
}

// Network mounts do not fall back to A or B, so 40 of them fill D to Z and the rest are dropped.
TEST(MountTable, NoMoreThanTheLettersThereAre) {
  std::string table;
  for (int i = 0; i < 40; ++i) table += "srv:/x /net" + std::to_string(i) + " nfs rw 0 0\n";
  auto drives = drivesFromMountTable(table);
  ASSERT_EQ(drives.size(), 23u);  // D: to Z:
  EXPECT_EQ(drives.back().letter, 'Z');
}

}  // namespace
