#pragma once
// Catalogues of known files, as the catalogued sets publish them: the ClrMamePro text form
// (game ( name "..." rom ( name "..." size N crc X md5 X sha1 X ) )) and the Logiqx XML
// form (<game name="..."><rom name="..." size="N" crc="X" md5="X" sha1="X"/></game>).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tool/filehashes.h"

namespace tool {

struct DatRom {
  std::string game;  // the game (or machine) it belongs to
  std::string name;  // the file's own name
  std::optional<uint64_t> size;
  std::optional<uint32_t> crc32;
  std::string md5, sha1;  // lower-case hexadecimal, or empty
};

class DatFile {
 public:
  // Reads the catalogue's text in either form, told apart by its first character. False with
  // the reason in why when it is neither, or broken.
  bool parse(const std::string& text, std::string& why);
  size_t size() const { return roms_.size(); }
  // The catalogue's file with these bytes: one whose every hash and size given agrees, found
  // by its SHA-1, MD5 or CRC32; with by naming the strongest hash that agreed.
  const DatRom* find(uint64_t size, const CatalogueHashes& hashes, std::string& by) const;

 private:
  void add(DatRom rom);
  std::vector<DatRom> roms_;
  std::multimap<std::string, size_t> bySha1_, byMd5_;
  std::multimap<uint32_t, size_t> byCrc_;
};

}  // namespace tool
