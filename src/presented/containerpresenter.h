#pragma once
// What the panels are shown with every TR-DOS container open: an SCL archive as the disk
// of its files, a cut image as the whole disk, and the one image, archive or Hobeta file
// inside a zip, gzip, bzip2 or xz file as that disk or file (never written). Written bytes go
// back into the host file in its own form: an SCL archive of the disk's live files, a cut
// image as long as its data.
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dos/presentedfiles.h"

namespace presented {

class ContainerPresenter final : public platform::dos::PresentedFiles {
 public:
  bool mayPresent(const std::string& hostName) const override;
  uint32_t prefixWanted(const std::string& hostName, int64_t size) const override;
  platform::dos::Presentation look(const platform::dos::HostFileRef& file) override;
  bool readAt(const platform::dos::HostFileRef& file, uint32_t offset, std::span<uint8_t> into,
              uint32_t& done) override;
  bool contents(const platform::dos::HostFileRef& file, std::vector<uint8_t>& bytes) override;
  uint16_t takeBack(const std::string& path, const struct stat& takenFrom, std::span<const uint8_t> bytes) override;
  // A disk image put under a new SCL name (a copy of a presented SCL file, a new image
  // named so) becomes the SCL file of its live files.
  void formRenamed(const std::string& path) override;

 private:
  // A file as its status tells it apart: while these are the same, so is its content.
  using Key = std::tuple<dev_t, ino_t, off_t, int64_t, int64_t>;
  static Key keyOf(const struct stat& status);
  // How each file looked at is shown, so that a search that looks again reads nothing.
  std::map<Key, platform::dos::Presentation> shown_;
  // The first bytes shown (the disk's catalogue and system sector) of the files looked at
  // last, as many as a search looks at in one batch and more, which it reads after its
  // look: converted once. Forgotten oldest first.
  std::map<Key, std::vector<uint8_t>> listings_;
  std::deque<Key> listedOrder_;
  // Looks at the file again: how it is shown; its listing is kept.
  platform::dos::Presentation examine(const platform::dos::HostFileRef& file);
};

}  // namespace presented
