/*
 * Builds disk images, Hobeta files and tapes in memory, the same bytes on each run, and reads
 * catalogue records back out of an image. The 13-byte header from fileHeader starts both a disk
 * record and a Hobeta header, and sectorsOf supplies the contents for both. imageOf lays files one
 * after another from sector 16 on, so their order in the list settles their place. Words are
 * stored low byte first, except the line number of a BASIC line.
 */
#include "support/zximages.h"

namespace testing_support {

namespace {

constexpr size_t sectorBytes = 256;
constexpr size_t diskInfoOffset = 8 * sectorBytes;
constexpr size_t recordBytes = 16;

// -1 can't be a byte value, so callers can tell the end of the data from a stored 0.
int byteAt(std::string_view s, size_t at) { return at < s.size() ? static_cast<unsigned char>(s[at]) : -1; }

void put16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string headerOf(const ZxFile& file) { return fileHeader(file.name, file.type, file.start, file.length); }

}  // namespace

std::string fileHeader(std::string_view name8, char type, uint16_t start, uint16_t length) {
  // Longer names are cut to 8 bytes and shorter ones padded, which fixes the header at 8 + 1 + 4 =
  // 13 bytes.
  std::string header(name8.substr(0, 8));
  header.resize(8, ' ');
  header.push_back(type);
  for (uint16_t word : {start, length}) {
    header.push_back(static_cast<char>(word & 0xFF));
    header.push_back(static_cast<char>(word >> 8));
  }
  return header;
}

uint16_t hobetaCheckValue(std::string_view header15) {
  unsigned sum = 0;
  for (int i = 0; i < 15; ++i) sum += static_cast<uint8_t>(header15[i]);
  // Only the low 16 bits are kept: a sum of 300 gives 77205, stored as 11669.
  return static_cast<uint16_t>(sum * 257 + 105);
}

std::string screenBytes() {
  std::string screen(6912, '\0');
  for (size_t i = 0; i < 6144; ++i) screen[i] = static_cast<char>(i % 3 == 0 ? 0xAA : 0x0F);
  for (size_t i = 6144; i < screen.size(); ++i) screen[i] = static_cast<char>(0x38 + i % 7);
  return screen;
}

std::string basicLine(uint16_t number, std::string_view body, int length) {
  std::string line(4, '\0');
  line[0] = static_cast<char>(number >> 8);
  line[1] = static_cast<char>(number & 0xFF);
  // A length of 0 or more overrides the body's real size, so a test can write a length field that
  // disagrees with it.
  put16(line, 2, static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(body.size())));
  return line + std::string(body);
}

ZxFile basicFile(std::string_view name, const std::string& program, int length) {
  ZxFile file;
  file.name = std::string(name);
  file.type = 'B';
  file.start = static_cast<uint16_t>(program.size());
  file.length = static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(program.size()));
  // Rounds up to whole sectors: 15 bytes take 1, 256 still 1, 257 take 2.
  file.sectors = static_cast<uint8_t>((program.size() + sectorBytes - 1) / sectorBytes);
  file.data = program;
  file.data.resize(file.sectors * sectorBytes, '\0');
  return file;
}

std::string threeFileDisk() {
  return imageOf({basicFile("boot", basicLine(10, "\xF5\"velmora\"\x0D")), ZxFile{"code", 'C', 32768, 700, 3},
                  ZxFile{"screen", 'C', 16384, 6912, 27, screenBytes()}});
}

std::string sectorsOf(const ZxFile& file) {
  if (!file.data.empty()) return file.data;
  std::string data(file.sectors * sectorBytes, '\0');
  // i * 7 repeats every 256 bytes, so the last term is what makes one sector differ from the next.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(file.seed * 31 + i * 7 + i / sectorBytes);
  return data;
}

std::string imageOf(const std::vector<ZxFile>& files, std::string_view label) {
  std::string image(655360, '\0');
  int next = 16;  // track 1, sector 0
  int deleted = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const ZxFile& file = files[i];
    std::string record = headerOf(file);
    record.push_back(static_cast<char>(file.sectors));
    record.push_back(static_cast<char>(next % 16));
    record.push_back(static_cast<char>(next / 16));
    image.replace(i * recordBytes, recordBytes, record);
    std::string data = sectorsOf(file);
    image.replace(static_cast<size_t>(next) * sectorBytes, data.size(), data);
    // The sector count, not the size of the data, decides where the next file starts; longer data
    // is partly overwritten by the file after it.
    next += file.sectors;
    if (!file.name.empty() && file.name[0] == '\x01') ++deleted;
  }
  // For threeFileDisk, 1 + 3 + 27 sectors bring next from 16 to 47: sector 15 of track 2, with
  // 2560 - 47 = 2513 left.
  image[diskInfoOffset + 225] = static_cast<char>(next % 16);
  image[diskInfoOffset + 226] = static_cast<char>(next / 16);
  image[diskInfoOffset + 227] = 0x16;
  image[diskInfoOffset + 228] = static_cast<char>(files.size());
  put16(image, diskInfoOffset + 229, static_cast<uint16_t>(2560 - next));
  image[diskInfoOffset + 231] = 0x10;
  image[diskInfoOffset + 244] = static_cast<char>(deleted);
  std::string paddedLabel(label.substr(0, 8));
  paddedLabel.resize(8, ' ');
  image.replace(diskInfoOffset + 245, 8, paddedLabel);
  return image;
}

std::string hobetaHeaderOf(const ZxFile& file, bool rightChecksum) {
  std::string bytes = headerOf(file);
  bytes.push_back('\0');
  bytes.push_back(static_cast<char>(file.sectors));
  uint16_t checksum = static_cast<uint16_t>(hobetaCheckValue(bytes) + (rightChecksum ? 0 : 1));
  bytes.resize(17);
  put16(bytes, 15, checksum);
  return bytes;
}

std::string hobetaOf(const ZxFile& file, bool rightChecksum) { return hobetaHeaderOf(file, rightChecksum) + sectorsOf(file); }

namespace {
std::string tapeBlock(uint8_t flag, std::string_view bytes) {
  std::string block(2, '\0');
  // The length counts the flag and check bytes too: a 17-byte header gives 19.
  put16(block, 0, static_cast<uint16_t>(bytes.size() + 2));
  block.push_back(static_cast<char>(flag));
  block += bytes;
  uint8_t check = flag;
  for (char c : bytes) check ^= static_cast<uint8_t>(c);
  block.push_back(static_cast<char>(check));
  return block;
}
}  // namespace

std::string tapOf(const std::vector<TapeFile>& files) {
  std::string tape;
  for (const TapeFile& file : files) {
    std::string header(17, '\0');
    header[0] = static_cast<char>(file.type);
    std::string name = file.name.substr(0, 10);
    name.resize(10, ' ');
    header.replace(1, 10, name);
    uint16_t length = static_cast<uint16_t>(file.data.size());
    put16(header, 11, length);
    put16(header, 13, file.start);
    put16(header, 15, file.type == 0 ? length : 32768);
    tape += tapeBlock(0x00, header) + tapeBlock(0xFF, file.data);
  }
  return tape;
}

std::vector<CatalogueRecord> catalogueOf(std::string_view image) {
  std::vector<CatalogueRecord> records;
  // A zero first byte ends the list; a deleted file's record starts with 1 and is still returned.
  for (size_t at = 0; at + recordBytes <= diskInfoOffset && byteAt(image, at) > 0; at += recordBytes) {
    CatalogueRecord r;
    r.header = std::string(image.substr(at, 13));
    r.sectorCount = byteAt(image, at + 13);
    r.firstSector = byteAt(image, at + 14);
    r.firstTrack = byteAt(image, at + 15);
    records.push_back(r);
  }
  return records;
}

std::string recordData(std::string_view image, const CatalogueRecord& record) {
  size_t at = record.offset();
  // substr throws when it starts past the end, so such a record gives an empty string; one that
  // runs over the end is cut short.
  return at < image.size() ? std::string(image.substr(at, static_cast<size_t>(record.sectorCount) * sectorBytes))
                           : std::string();
}

int diskInfoByte(std::string_view image, int offset) { return byteAt(image, diskInfoOffset + static_cast<size_t>(offset)); }

int diskInfoWord(std::string_view image, int offset) {
  // The shift binds tighter than the or: bytes 0xD1 and 0x09 give 209 + 2304 = 2513.
  return diskInfoByte(image, offset) | diskInfoByte(image, offset + 1) << 8;
}

}  // namespace testing_support
