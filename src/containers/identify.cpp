/*
 * Decides which container format a file has and passes its bytes to the reader for that format.
 * guessFormat returns at the first test that matches, so the order of its tests is its logic:
 * strong evidence first, then the name, then weaker evidence from content and size. readContainer
 * takes the format as given and does not guess again.
 */
#include "containers/identify.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "containers/dskimage.h"
#include "containers/fdi.h"
#include "containers/hobetafile.h"
#include "containers/mgt.h"
#include "containers/plus3dos.h"
#include "containers/pzx.h"
#include "containers/scl.h"
#include "containers/sna.h"
#include "containers/snapshot.h"
#include "containers/szx.h"
#include "containers/tap.h"
#include "containers/trdimage.h"
#include "containers/tzx.h"
#include "containers/udi.h"

namespace {

// Cuts the path off first, so a dot in a folder's name does not count: "a.b/disk" has no
// extension, "a/GAME.TRD" has "trd".
std::string lowerExtension(std::string_view fileName) {
  size_t slash = fileName.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(base.substr(dot + 1));
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // may hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

Format guessFormat(std::span<const uint8_t> bytes, uint64_t fileSize, std::string_view fileName) {
  // These two outrank the name: a file called game.trd with an SCL signature is read as SCL.
  if (looksLikeScl(bytes)) return Format::scl;
  if (looksLikeTzx(bytes)) return Format::tzx;
  std::string ext = lowerExtension(fileName);
  if (ext == "trd") return Format::trd;
  if (ext == "scl") return Format::scl;
  if (ext == "tap") return Format::tap;
  if (ext == "tzx") return Format::tzx;
  if (ext == "z80") return Format::z80;
  if (ext == "scr") return Format::scr;
  if (ext == "sna") return Format::sna;
  if (ext == "szx") return Format::szx;
  if (ext == "dsk") return Format::dsk;
  if (ext == "fdi") return Format::fdi;
  if (ext == "udi") return Format::udi;
  if (ext == "mgt") return Format::mgt;
  if (ext == "pzx") return Format::pzx;
  // Hobeta files commonly carry the TR-DOS type after a dollar sign, as in "game.$c", so any one
  // character may follow it.
  if (ext == "hob" || (ext.size() == 2 && ext[0] == '$')) return Format::hobeta;
  if (looksLikeTrd(bytes)) return Format::trd;
  // Signatures of four to eight letters, which a TR-DOS image's first file name (ZXSTART)
  // can begin with: they count only where the name and the system sector say nothing.
  if (looksLikeSzx(bytes)) return Format::szx;
  if (looksLikeDsk(bytes)) return Format::dsk;
  if (looksLikeUdi(bytes)) return Format::udi;
  if (looksLikePzx(bytes)) return Format::pzx;
  if (looksLikeFdi(bytes)) return Format::fdi;
  if (looksLikeHobeta(bytes)) return Format::hobeta;
  // A size alone is weak evidence, so these two tests wait until the signatures have failed.
  if (fileSize == screenBytes) return Format::scr;
  if (fileSize == sna48Bytes) return Format::sna;
  // Tried only when bytes is the whole file, not just its beginning.
  if (bytes.size() == fileSize && looksLikeTap(bytes)) return Format::tap;
  return Format::unknown;
}

Container readContainer(std::span<const uint8_t> bytes, Format format) {
  // There is no default case, so a compiler can warn when a new format is not handled here.
  switch (format) {
    case Format::trd: return readTrdImage(bytes, bytes.size());
    case Format::scl: return readScl(bytes);
    case Format::hobeta: return readHobeta(bytes);
    case Format::tap: return readTap(bytes);
    case Format::tzx: return readTzx(bytes);
    case Format::scr: return readScreenFile(bytes);
    case Format::z80: return readZ80Screen(bytes);
    case Format::sna: return readSna(bytes);
    case Format::szx: return readSzx(bytes);
    case Format::dsk: return readPlus3Disk(bytes);
    case Format::fdi: return readFdi(bytes);
    case Format::udi: return readUdi(bytes);
    case Format::mgt: return readMgt(bytes);
    case Format::pzx: return readPzx(bytes);
    case Format::unknown: break;
  }
  Container none;
  none.problem = "not a format this tool knows";
  return none;
}
