/*
 * Runs through an archive's members and judges each by its bytes, not its name. The single one
 * that qualifies is then brought to the form shown: SCL is turned into a disk, a cut image is
 * padded and Hobeta is left alone.
 */
#include "presented/archivedimage.h"

#include "archives/archive.h"
#include "archives/unpack.h"
#include "containers/hobetafile.h"
#include "containers/scl.h"
#include "containers/scldisk.h"
#include "containers/trdimage.h"
#include "zxformats/trdos.h"

namespace presented {

namespace {

enum class Held : uint8_t { none, image, archive, hobeta };

Held heldIn(std::span<const uint8_t> bytes) {
  if (looksLikeScl(bytes)) return Held::archive;
  // The size limits come first: a larger file is no image, and a shorter one lacks the full
  // listing.
  if (bytes.size() <= static_cast<size_t>(imageBytes) && bytes.size() >= trdListingBytes && looksLikeTrd(bytes))
    return Held::image;
  if (looksLikeHobeta(bytes)) return Held::hobeta;
  return Held::none;
}

}  // namespace

bool imageInArchive(std::span<const uint8_t> archive, std::string_view archiveName, std::vector<uint8_t>& shown) {
  int found = 0;
  Held held = Held::none;
  archives::ArchiveRead read =
      archives::forEachMember(archive, archives::maxMemberBytes, archives::plainNameOf(archiveName),
                              [&](archives::Member& member) {
                                Held kind = member.problem.empty() ? heldIn(member.bytes) : Held::none;
                                if (kind == Held::none) return true;
                                held = kind;
                                shown = std::move(member.bytes);
                                // The first match lets the search go on; a second ends it, and
                                // found is then 2, which fails below.
                                return ++found == 1;
                              });
  if (!read.ok || found != 1) return false;
  if (held == Held::archive) {
    std::vector<uint8_t> disk;
    if (!sclDisk(shown, disk)) return false;
    shown = std::move(disk);
  } else if (held == Held::image) {
    // The part cut off is filled with zeros.
    shown.resize(imageBytes, 0);
  }
  return true;
}

}  // namespace presented
