/*
 * Shows SCL archives, cut TR-DOS images and archives of one image as the files the panels expect,
 * and puts written bytes back. look decides by name and file status, and calls examine only for a
 * file it has no verdict on. examine keeps the verdict in shown_ and the first shown bytes in
 * listings_, both under a key made from the status, so a changed file is examined afresh. readAt
 * answers from the kept bytes where it can and otherwise has contents build the whole. takeBack
 * goes the other way, and formRenamed uses it to convert a renamed disk image.
 */
#include "presented/containerpresenter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "archives/unpack.h"
#include "containers/scl.h"
#include "containers/scldisk.h"
#include "containers/trdimage.h"
#include "files/hostread.h"
#include "files/hostwrite.h"
#include "platform/dos/dos.h"
#include "presented/archivedimage.h"
#include "presented/cutimage.h"
#include "presented/shownkind.h"
#include "zxformats/trdos.h"

namespace presented {

namespace dos = platform::dos;

namespace {

// The headers of an SCL archive of up to 255 files end within its first 3,579 bytes.
constexpr size_t sclHeaderBytes = 9 + 14 * 255;
// An SCL archive holds at most a disk's sectors; a little more leaves room for what
// follows its check value.
constexpr ReadBound sclBound{2 * static_cast<size_t>(imageBytes), "an SCL archive"};
// Also bounds the whole image that formRenamed reads, which is exactly this long.
constexpr ReadBound cutImageBound{static_cast<size_t>(imageBytes), "a cut TR-DOS image"};
// An archive is looked into only when it is no larger than the one member it may show.
constexpr ReadBound archiveBound{archives::maxMemberBytes, "an archive of one image"};
// How files are shown is kept for this many at most, then forgotten together.
constexpr size_t shownLimit = 100'000;
// Listings kept: more than a search's batch of 256 entries.
constexpr size_t listingsKept = 512;

int64_t nanoseconds(const struct timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// In the root directory, joining with another slash would give two.
std::string pathOf(const dos::HostFileRef& file) {
  return file.directory == "/" ? "/" + file.name : file.directory + "/" + file.name;
}

// Without a slash, npos + 1 is 0 and the whole path is the name. The result views path, which must
// outlive it.
std::string_view nameOf(const std::string& path) { return std::string_view(path).substr(path.find_last_of('/') + 1); }

// Up to count bytes from the file's start: those the search read ahead, or read through
// its directory when that is open.
bool readPrefix(const dos::HostFileRef& file, size_t count, std::vector<uint8_t>& bytes) {
  // Capped by the file's size, so a short file is served by a short prefix: for an SCL archive of
  // 2,000 bytes, 2,000 read ahead are enough, not 3,579. An empty file is never opened.
  size_t wanted = std::min<size_t>(count, static_cast<size_t>(file.status.st_size));
  if (file.prefix.size() >= wanted) {
    bytes.assign(file.prefix.begin(), file.prefix.begin() + static_cast<ptrdiff_t>(wanted));
    return true;
  }
  // O_NONBLOCK keeps the open from hanging if the name has become a FIFO since its status was
  // taken.
  int fd = file.directoryFd >= 0 ? ::openat(file.directoryFd, file.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                                 : ::open(pathOf(file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bytes.resize(std::min<size_t>(count, static_cast<size_t>(file.status.st_size)));
  count = bytes.size();
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // An error or an early end keeps what came and still counts as read; the caller's checks judge
    // whether it is enough.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}

bool readWhole(const dos::HostFileRef& file, const ReadBound& bound, std::vector<uint8_t>& bytes) {
  std::string why;
  return readWholeFile(pathOf(file), bound, bytes, why);
}

}  // namespace

bool ContainerPresenter::mayPresent(const std::string& hostName) const {
  return shownKindOf(hostName) != ShownKind::none;
}

// Touches neither cache, since both threads of a search may ask. The SCL headers, 9 + 14 * 255 =
// 3,579 bytes, fit within the 4,096 that a search reads ahead.
uint32_t ContainerPresenter::prefixWanted(const std::string& hostName, int64_t size) const {
  switch (shownKindOf(hostName)) {
    case ShownKind::scl: return sclHeaderBytes;
    // The same size limits as in examine, so nothing is read ahead for a file that would be turned
    // down by its size.
    case ShownKind::cutImage: return size >= trdListingBytes && size < imageBytes ? trdListingBytes : 0;
    case ShownKind::archive:  // read whole
    case ShownKind::none: break;
  }
  return 0;
}

// The change time is there besides the modification time, so that a rewrite which sets the old
// modification time back still gives a new key.
ContainerPresenter::Key ContainerPresenter::keyOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// Reads the file whatever the caches hold, and records a refusal too, so that look does not read
// the same unsuitable file again.
dos::Presentation ContainerPresenter::examine(const dos::HostFileRef& file) {
  dos::Presentation shown;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> listing;
  auto size = static_cast<uint64_t>(file.status.st_size);
  switch (shownKindOf(file.name)) {
    case ShownKind::scl:
      if (readPrefix(file, sclHeaderBytes, bytes) && sclDiskListing(bytes, size, listing)) shown = {true, imageBytes, true};
      break;
    case ShownKind::cutImage:
      // A cut image whose catalogue and system sector are there and sound.
      if (size >= trdListingBytes && size < static_cast<uint64_t>(imageBytes) &&
          readPrefix(file, trdListingBytes, listing) && looksLikeTrd(listing) &&
          readTrdImage(listing, size).result == ReadResult::ok)
        shown = {true, imageBytes, true};
      break;
    case ShownKind::archive:
      // An archive has no short prefix that tells what it holds, so it is read and unpacked whole
      // here.
      if (size <= archiveBound.maxBytes && readWhole(file, archiveBound, bytes) &&
          imageInArchive(bytes, file.name, listing)) {
        // The size is that of the bytes shown: 655,360 for a disk, or a Hobeta file's own length.
        // It is not writable, in step with takeBack, which refuses archives.
        shown = {true, static_cast<int32_t>(listing.size()), false};
        listing.resize(std::min<size_t>(listing.size(), trdListingBytes));
      }
      break;
    case ShownKind::none: break;
  }
  Key key = keyOf(file.status);
  if (shown_.size() >= shownLimit) shown_.clear();
  shown_[key] = shown;
  // The listing can outlast its verdict when shown_ is cleared. Adding the key again would put it
  // in listedOrder_ twice, and the two would no longer match.
  if (!shown.presented || listings_.contains(key)) return shown;
  // The listing added first goes first, however recently it was read: the 513th pushes out the
  // 1st.
  if (listedOrder_.size() == listingsKept) {
    listings_.erase(listedOrder_.front());
    listedOrder_.pop_front();
  }
  listings_.emplace(key, std::move(listing));
  listedOrder_.push_back(key);
  return shown;
}

dos::Presentation ContainerPresenter::look(const dos::HostFileRef& file) {
  if (!S_ISREG(file.status.st_mode) || !mayPresent(file.name)) return {};
  if (auto known = shown_.find(keyOf(file.status)); known != shown_.end()) return known->second;
  return examine(file);
}

bool ContainerPresenter::readAt(const dos::HostFileRef& file, uint32_t offset, std::span<uint8_t> into,
                                uint32_t& done) {
  done = 0;
  dos::Presentation shown = look(file);
  if (!shown.presented) return false;
  auto listed = listings_.find(keyOf(file.status));
  // The verdict may still be known when the listing has been pushed out, so the file is examined
  // again to get it back.
  if (listed == listings_.end() && examine(file).presented) listed = listings_.find(keyOf(file.status));
  if (listed == listings_.end()) return false;
  std::vector<uint8_t> whole;
  std::span<const uint8_t> bytes = listed->second;
  // Past the catalogue the whole of the shown bytes is made.
  if (offset + into.size() > bytes.size() && bytes.size() < static_cast<size_t>(shown.size)) {
    // The whole is built anew for each such read and not kept. bytes then views whole, which
    // therefore lives to the end of the method.
    if (!contents(file, whole)) return false;
    bytes = whole;
  }
  // An offset at or past the end gives done 0 and still true. Near the end the read is cut short:
  // 128 bytes asked for at 655,300 of 655,360 give 60.
  size_t from = std::min<size_t>(offset, bytes.size());
  done = static_cast<uint32_t>(std::min(into.size(), bytes.size() - from));
  std::copy_n(bytes.begin() + from, done, into.begin());
  return true;
}

// Builds all the bytes from the host file by the kind its name gives, without consulting look or
// the caches, so an earlier verdict has no say here.
bool ContainerPresenter::contents(const dos::HostFileRef& file, std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> held;
  switch (shownKindOf(file.name)) {
    case ShownKind::scl: return readWhole(file, sclBound, held) && sclDisk(held, bytes);
    case ShownKind::cutImage:
      if (!readWhole(file, cutImageBound, bytes)) return false;
      bytes.resize(imageBytes, 0);
      return true;
    case ShownKind::archive: return readWhole(file, archiveBound, held) && imageInArchive(held, file.name, bytes);
    case ShownKind::none: break;
  }
  return false;
}

uint16_t ContainerPresenter::takeBack(const std::string& path, const struct stat& takenFrom,
                                      std::span<const uint8_t> bytes) {
  ShownKind kind = shownKindOf(nameOf(path));
  if (kind == ShownKind::archive || kind == ShownKind::none) return dos::errAccessDenied;
  // A whole disk goes back in the file's own form; other bytes put in its place go as they are.
  std::vector<uint8_t> kept(bytes.begin(), bytes.end());
  // Only a full-size disk with a sound look is converted; anything else is written unchanged, even
  // under an SCL name.
  bool disk = bytes.size() == static_cast<size_t>(imageBytes) && looksLikeTrd(bytes);
  // If the disk cannot be put into SCL form, the method ends before anything is written.
  if (disk && kind == ShownKind::scl && !sclOfDisk(bytes, kept)) return dos::errWriteFault;
  // The length is worked out from the new disk and the size the file had when it was shown.
  if (disk && kind == ShownKind::cutImage) kept.resize(cutImageLength(bytes, static_cast<uint64_t>(takenFrom.st_size)));
  // Identifies the file as it was when its bytes were shown. If it no longer matches, the write
  // reports changed and the caller gets access denied.
  FileStamp expected{static_cast<uint64_t>(takenFrom.st_dev), static_cast<uint64_t>(takenFrom.st_ino),
                     static_cast<int64_t>(takenFrom.st_size), nanoseconds(takenFrom.st_mtim)};
  std::string why;
  switch (writeFileBeside(path, kept, why, &expected)) {
    case HostWrite::written: return dos::errNone;
    case HostWrite::changed: return dos::errAccessDenied;
    case HostWrite::failed: break;
  }
  return dos::errWriteFault;
}

// Acts only on a whole disk image that now bears an SCL name. The checks run from cheap to dear:
// the name, then the status, then the size, and only then is the file read.
void ContainerPresenter::formRenamed(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string why;
  struct stat status {};
  if (shownKindOf(nameOf(path)) != ShownKind::scl || ::stat(path.c_str(), &status) != 0 ||
      status.st_size != imageBytes || !readWholeFile(path, cutImageBound, bytes, why) || !looksLikeTrd(bytes))
    return;
  // The status taken above serves as the expected state, so a file replaced in the meantime is not
  // overwritten. The result is dropped: after a failure the file simply keeps its disk form.
  takeBack(path, status, bytes);
}

}  // namespace presented
