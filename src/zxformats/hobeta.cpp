#include "zxformats/hobeta.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos/names.h"
#include "platform/machine.h"
#include "files/fileio.h"
#include "files/replacement.h"
#include "zxformats/imagelayout.h"
#include "zxformats/trdos.h"

const std::string_view hobetaNameChars =
    "!#$()0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

constexpr int checkedBytes = 15;  // the check value covers bytes 0 to 14

// A type letter outside the characters DOS allows in a file name (a path separator, colon,
// wildcard, control byte, a byte above 7Eh, or another that DOS refuses) would change the
// path the file goes to or make a name DOS cannot hold. A blank is kept: DOS drops it as
// padding at the end of the name.
bool safeTypeByte(uint8_t type) { return type == ' ' || platform::dos::isNameCharacter(static_cast<char>(type)); }

}  // namespace

uint16_t hobetaChecksum(std::span<const uint8_t> header) {
  uint16_t sum = 0;
  for (size_t i = 0; i < checkedBytes && i < header.size(); ++i) sum = static_cast<uint16_t>(sum + header[i]);
  return static_cast<uint16_t>(sum * 257u + 105u);
}

bool hobetaHeaderOf(std::span<const uint8_t> bytes, HobetaHeader& fields) {
  return copyOut(bytes, 0, &fields, sizeof fields);
}

bool isValidHobetaHeader(std::span<const uint8_t> bytes) {
  HobetaHeader fields;
  return hobetaHeaderOf(bytes, fields) && hobetaChecksum(bytes) == fields.checksum;
}

bool hobetaFileOf(std::span<const uint8_t> bytes, LoadedFile& file) {
  HobetaHeader fields;
  bool complete = hobetaHeaderOf(bytes, fields);
  file.header = fields.header;
  file.sectorCount = fields.sectorCount;
  return copyOut(bytes, hobetaHeaderSize, file.data, fields.sectorCount * sectorSize) && complete;
}

HobetaHeader hobetaHeaderFor(const LoadedFile& file) {
  HobetaHeader fields{};
  fields.header = file.header;
  fields.sectorCount = static_cast<uint8_t>(file.sectorCount);
  fields.checksum = hobetaChecksum({reinterpret_cast<const uint8_t*>(&fields), sizeof fields});
  return fields;
}

bool readHobetaHeader(std::string_view path, uint8_t* header17) {
  platform::dos::Handle file = 0;
  if (!fileio::openExisting(path, file)) return false;
  // A file shorter than a header has none.
  bool complete = fileio::readNext(file, header17, hobetaHeaderSize);
  platform::machine().dos.close(file);
  return complete;
}

bool hasValidHobetaHeader(std::string_view path) {
  uint8_t header[hobetaHeaderSize];
  return readHobetaHeader(path, header) && isValidHobetaHeader(header);
}

bool loadHobetaFile(std::string_view path, LoadedFile& file) {
  platform::dos::Handle source = 0;
  if (!fileio::openExisting(path, source)) return false;
  uint8_t header[hobetaHeaderSize];
  bool complete = fileio::readNext(source, header, sizeof header);
  HobetaHeader fields;
  hobetaHeaderOf(header, fields);
  file.header = fields.header;
  file.sectorCount = fields.sectorCount;
  complete = fileio::readNext(source, file.data, fields.sectorCount * sectorSize) && complete;
  platform::machine().dos.close(source);
  return complete;
}

std::vector<uint8_t> hobetaFileBytes(const FileHeader& header, uint8_t sectorCount, std::span<const uint8_t> data) {
  HobetaHeader fields = hobetaHeaderFor(LoadedFile{header, nullptr, sectorCount});
  std::vector<uint8_t> out(hobetaHeaderSize + size_t{sectorCount} * sectorSize, 0);
  std::memcpy(out.data(), &fields, sizeof fields);
  std::copy_n(data.begin(), std::min(data.size(), out.size() - hobetaHeaderSize), out.begin() + hobetaHeaderSize);
  return out;
}

bool writeHobetaFile(std::string_view path, const LoadedFile& file) {
  auto sectors = static_cast<uint8_t>(file.sectorCount);
  std::vector<uint8_t> bytes = hobetaFileBytes(file.header, sectors, {file.data, size_t{sectors} * sectorSize});
  Replacement out;
  if (!beginReplacement(path, out)) return false;
  return finishReplacement(out, writeReplacement(out, bytes.data(), static_cast<uint32_t>(bytes.size())));
}

void extractToHobeta(std::string_view imagePath, uint8_t record, std::string_view hobetaPath) {
  std::vector<uint8_t> buffer(dataBufferSize);
  LoadedFile file{};
  file.data = buffer.data();
  // A record that cannot be read whole gives no Hobeta file, so none made earlier is replaced
  // by a damaged one.
  if (readImageFile(imagePath, record, file)) writeHobetaFile(hobetaPath, file);
}

std::string makeHobetaName(const uint8_t* name8, uint8_t type) {
  std::string name(8, '_');
  for (int i = 0; i < 8; ++i)
    if (hobetaNameChars.find(static_cast<char>(name8[i])) != std::string_view::npos)
      name[i] = static_cast<char>(name8[i]);
  name += ".$";
  name += safeTypeByte(type) ? static_cast<char>(type) : '_';
  return name;
}
