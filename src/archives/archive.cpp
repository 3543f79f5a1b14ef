#include "archives/archive.h"

#include "archives/libarchiveloader.h"


#include <algorithm>
#include <array>
#include <memory>

namespace archives {

namespace {

struct Signature {
  ArchiveKind kind;
  std::string_view magic;
};

// Long enough that a disk image, whose first bytes are its first file's name, is never
// taken for one: a zip's first member, or an empty zip's end record; a gzip of deflated
// data; bzip2's block size digit is matched apart.
constexpr std::array<Signature, 5> signatures{{
    {ArchiveKind::zip, std::string_view("PK\x03\x04", 4)},
    {ArchiveKind::zip, std::string_view("PK\x05\x06", 4)},
    {ArchiveKind::gzip, std::string_view("\x1f\x8b\x08", 3)},
    {ArchiveKind::bzip2, std::string_view("BZh", 3)},
    {ArchiveKind::xz, std::string_view("\xfd" "7zXZ\x00", 6)},
}};

// The library for the rest of this file's calls, once forEachMember has found it.
const Libarchive* la = nullptr;

struct Closer {
  void operator()(archive* a) const { la->read_free(a); }
};
using Reader = std::unique_ptr<archive, Closer>;

// libarchive's own words for the last error, on one line.
std::string errorOf(archive* a, const char* otherwise) {
  const char* text = la->error_string(a);
  std::string line;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    bool blank = *c == ' ' || *c == '\n' || *c == '\t' || *c == '\r';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : *c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.empty() ? otherwise : line;
}

// A reader of the bytes as an archive of kind; opened tells whether their start could be read.
Reader openReader(std::span<const uint8_t> bytes, ArchiveKind kind, bool& opened) {
  Reader a(la->read_new());
  if (!a) return a;
  if (kind == ArchiveKind::zip) {
    // The seekable reader goes by the central directory, so an archive cut short is found
    // out at once rather than after the members that survived.
    la->read_support_format_zip_seekable(a.get());
  } else {
    la->read_support_filter_gzip(a.get());
    la->read_support_filter_bzip2(a.get());
    la->read_support_filter_xz(a.get());
    la->read_support_format_raw(a.get());
  }
  opened = la->read_open_memory(a.get(), bytes.data(), bytes.size()) == ARCHIVE_OK;
  return a;
}

// Reads the member's data into member.bytes, at most maxBytes of it.
void readData(archive* a, size_t maxBytes, Member& member) {
  std::array<uint8_t, 65536> block;
  for (;;) {
    la_ssize_t got = la->read_data(a, block.data(), block.size());
    if (got == 0) return;
    if (got < 0) {
      member.problem = "damaged: " + errorOf(a, "its data cannot be read");
      member.bytes.clear();
      return;
    }
    if (member.bytes.size() + static_cast<size_t>(got) > maxBytes) {
      member.problem = "larger than " + std::to_string(maxBytes) + " bytes";
      member.bytes.clear();
      member.bytes.shrink_to_fit();
      return;
    }
    member.bytes.insert(member.bytes.end(), block.begin(), block.begin() + got);
  }
}

}  // namespace

ArchiveKind archiveKindOf(std::span<const uint8_t> bytes) {
  for (const Signature& s : signatures) {
    if (bytes.size() < s.magic.size() ||
        !std::equal(s.magic.begin(), s.magic.end(), bytes.begin(),
                    [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; }))
      continue;
    // bzip2: "BZh", the block size 1 to 9, then the first block's own magic number.
    static constexpr std::string_view block("\x31\x41\x59\x26\x53\x59", 6);
    if (s.kind == ArchiveKind::bzip2 &&
        (bytes.size() < 10 || bytes[3] < '1' || bytes[3] > '9' ||
         !std::equal(block.begin(), block.end(), bytes.begin() + 4,
                     [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; })))
      continue;
    return s.kind;
  }
  return ArchiveKind::none;
}

const char* archiveKindName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::zip: return "zip";
    case ArchiveKind::gzip: return "gzip";
    case ArchiveKind::bzip2: return "bzip2";
    case ArchiveKind::xz: return "xz";
    case ArchiveKind::none: break;
  }
  return "none";
}

std::string plainNameOf(std::string_view archiveName) {
  size_t slash = archiveName.rfind('/');
  std::string name(slash == std::string_view::npos ? archiveName : archiveName.substr(slash + 1));
  for (std::string_view ext : {".gz", ".bz2", ".xz"}) {
    if (name.size() > ext.size() &&
        std::equal(ext.begin(), ext.end(), name.end() - static_cast<std::ptrdiff_t>(ext.size()),
                   [](char e, char n) { return e == (n >= 'A' && n <= 'Z' ? n - 'A' + 'a' : n); })) {
      name.resize(name.size() - ext.size());
      return name;
    }
  }
  return name.empty() ? "data" : name;
}

ArchiveRead forEachMember(std::span<const uint8_t> bytes, size_t maxMemberBytes, std::string_view plainName,
                          const std::function<bool(Member&)>& visit) {
  ArchiveRead result;
  ArchiveKind kind = archiveKindOf(bytes);
  if (kind == ArchiveKind::none) {
    result.problem = "not an archive";
    return result;
  }
  std::string missing;
  la = libarchive(missing);
  if (la == nullptr) {
    result.problem = missing;
    return result;
  }
  bool opened = false;
  Reader a = openReader(bytes, kind, opened);
  if (!a) {
    result.problem = "out of memory";
    return result;
  }
  if (!opened) {
    result.problem = "damaged " + std::string(archiveKindName(kind)) + ": " + errorOf(a.get(), "cannot be opened");
    return result;
  }
  for (;;) {
    archive_entry* entry = nullptr;
    int status = la->read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      result.problem = "damaged " + std::string(archiveKindName(kind)) + ": " + errorOf(a.get(), "cannot be read");
      return result;
    }
    if (la->entry_filetype(entry) != AE_IFREG) continue;
    Member member;
    bool raw = la->format(a.get()) == ARCHIVE_FORMAT_RAW;
    const char* path = la->entry_pathname(entry);
    member.name = raw ? std::string(plainName) : std::string(path != nullptr ? path : "");
    if (la->entry_is_encrypted(entry))
      member.problem = "encrypted";
    else if (la->entry_size_is_set(entry) && la->entry_size(entry) > static_cast<la_int64_t>(maxMemberBytes))
      member.problem = "larger than " + std::to_string(maxMemberBytes) + " bytes";
    else
      readData(a.get(), maxMemberBytes, member);
    if (raw && !member.problem.empty() && member.problem.starts_with("damaged")) {
      // A single compressed file has no structure but its stream: its damage is the archive's.
      result.problem = "damaged " + std::string(archiveKindName(kind)) + ": " + member.problem.substr(9);
      return result;
    }
    if (!visit(member)) break;
  }
  result.ok = true;
  return result;
}

}  // namespace archives
