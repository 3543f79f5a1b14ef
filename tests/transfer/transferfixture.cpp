/*
 * Builds Spectrum files, Hobeta files and disk images on the host and reads them back, so that
 * copy tests can compare contents instead of trusting the code under test. A SpectrumFile is the
 * common form: generated data goes out through hobetaBytes or makeImage and comes back through
 * hobetaFile or imageFiles. The fixture's methods put a panel on a directory or a container, mark
 * rows and run the copy. A snapshot taken before and one taken after an operation go to
 * changedPaths, which tells what it touched.
 */
#include "transferfixture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "imagepanel/imageload.h"
#include "panel/selection.h"
#include "transfer/copypanels.h"
#include "zxformats/imagewriter.h"

namespace transfer_test {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

// The byte at i is seed + 7 per sector + i % 251, cut to 8 bits, so sectors in a wrong order show
// up. With seed 1, byte 0 is 1 and byte 256, the first of sector 1, is 1 + 7 + 5 = 13. Length goes
// into the header alone and is not checked against sectors.
SpectrumFile spectrumFile(std::string_view name8, char type, uint16_t length, uint8_t sectors, uint8_t seed) {
  SpectrumFile file{fileHeader(name8, type, 32768, length), sectors, {}};
  for (int i = 0; i < sectors * 256; ++i) file.data.push_back(static_cast<char>(seed + i / 256 * 7 + i % 251));
  return file;
}

std::string hobetaBytes(const SpectrumFile& file) {
  // The words are little-endian. Without the inner casts to uint8_t a header byte above 127 could
  // be sign-extended and spoil the high half.
  auto word = [&](size_t at) { return static_cast<uint16_t>(static_cast<uint8_t>(file.header[at]) | static_cast<uint8_t>(file.header[at + 1]) << 8); };
  testing_support::ZxFile zx{file.header.substr(0, 8), file.header[8], word(9), word(11), file.sectorCount};
  return testing_support::hobetaHeaderOf(zx) + file.data;
}

// Under 17 bytes the result is an empty file, which also keeps substr(17) from throwing. Bytes 13,
// 15 and 16 are dropped unchecked, and data shorter than the sector count says comes back short.
SpectrumFile hobetaFile(std::string_view bytes) {
  if (bytes.size() < 17) return {};
  uint8_t sectors = static_cast<uint8_t>(bytes[14]);
  return {std::string(bytes.substr(0, 13)), sectors, std::string(bytes.substr(17, sectors * 256))};
}

std::vector<SpectrumFile> imageFiles(const fs::path& image) {
  std::string bytes = readFile(image);
  std::vector<SpectrumFile> files;
  for (const testing_support::CatalogueRecord& record : testing_support::catalogueOf(bytes))
    files.push_back({record.header, static_cast<uint8_t>(record.sectorCount), testing_support::recordData(bytes, record)});
  return files;
}

int imageFreeSectors(const fs::path& image) { return testing_support::diskInfoWord(readFile(image), 229); }

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Directories are not recorded, so an empty one that appears or vanishes goes unnoticed. Keys use
// forward slashes on any host, as in SRC/GAME.$B.
Snapshot snapshot(const fs::path& root) {
  Snapshot files;
  for (auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = readFile(entry.path());
  return files;
}

std::vector<std::string> changedPaths(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> changed;
  for (auto& [path, bytes] : after) {
    auto old = before.find(path);
    if (old == before.end() || old->second != bytes) changed.push_back(path);
  }
  // Paths present in both snapshots were settled by the first loop. The gone ones follow at the
  // end, so the result as a whole is not sorted.
  for (auto& [path, bytes] : before)
    if (!after.count(path)) changed.push_back(path);
  return changed;
}

TransferTest::TransferTest() {
  recorder.messageAnswer = platform::KeyPress{' ', 0x39};
  machine.host = &recorder;
}

// The image must lie under the drive, since its DOS path is made from the relative one:
// SRC/DISK.TRD becomes C:\SRC\DISK.TRD. A failed ASSERT leaves just this method, and the calling
// test runs on.
void TransferTest::makeImage(const fs::path& image, const std::vector<SpectrumFile>& files) {
  fs::create_directories(image.parent_path());
  std::string dosPath = "C:\\" + fs::relative(image, drive.path()).string();
  std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
  ASSERT_TRUE(createImage(dosPath, "test"));
  std::vector<uint8_t> buffer(dataBufferSize);
  for (const SpectrumFile& file : files) {
    LoadedFile loaded{};
    std::memcpy(&loaded.header, file.header.data(), 13);
    std::memcpy(buffer.data(), file.data.data(), file.data.size());
    loaded.data = buffer.data();
    loaded.sectorCount = file.sectorCount;
    ASSERT_TRUE(appendFile(dosPath, loaded));
  }
}

std::string TransferTest::pictureBytes() {
  std::string bytes;
  for (int i = 0; i < 6912; ++i) bytes.push_back(static_cast<char>(i * 13 % 256));
  return bytes;
}

void TransferTest::makeSampleTree() {
  // Both trees go first, because a recursive fs::copy without an overwrite option fails on files
  // that are already there.
  for (const char* dir : {"SRC", "DST"}) fs::remove_all(drive / dir);
  // Built once through the system's own writers, then copied on the host.
  if (!fs::is_empty(sampleTree.path())) {
    for (const char* dir : {"SRC", "DST"}) fs::copy(sampleTree / dir, drive / dir, fs::copy_options::recursive);
    return;
  }
  fs::create_directories(drive / "SRC" / "SUB");
  fs::create_directories(drive / "DST" / "BOX");
  makeImage(drive / "SRC" / "DISK.TRD", {first, second});
  makeImage(drive / "DST" / "TARGET.TRD", {resident});
  const std::string other(100, 'x');  // neither a Hobeta file nor of a size the scan knows
  writeFile(drive / "SRC" / "GAME.$B", hobetaBytes(game));
  writeFile(drive / "SRC" / "PIC.SCR", picture);
  writeFile(drive / "SRC" / "PROG.TAP", other);
  writeFile(drive / "SRC" / "SNAP.SPC", other);
  writeFile(drive / "SRC" / "SNAP.Z80", other);
  writeFile(drive / "DST" / "ONE.$C", hobetaBytes(one));
  writeFile(drive / "DST" / "SC.SCR", picture);
  writeFile(drive / "DST" / "T.TAP", other);
  writeFile(drive / "DST" / "S.SPC", other);
  writeFile(drive / "DST" / "Z.Z80", other);
  for (const char* dir : {"SRC", "DST"}) fs::copy(drive / dir, sampleTree / dir, fs::copy_options::recursive);
}

void TransferTest::showContainer(Panel& panel, std::string_view directory, std::string_view fileName) {
  showDirectory(panel, directory);
  // The row is looked up in the listing, so the directory has to be shown first; the container is
  // loaded last, once cursor and mode point at it.
  panel.dosCursor = rowOf(panel, fileName);
  panel.mode = imageMode;
  panel.imageCursor = 1;
  loadImagePanel(panel);
}

void TransferTest::selectDosRow(Panel& panel, uint16_t i) { setDosMark(panel, i, true); }

void TransferTest::selectAllDosRows(Panel& panel) {
  for (uint16_t i = 1; i <= panel.dosCount; ++i) selectDosRow(panel, i);
}

void TransferTest::selectAllImageRows(Panel& panel) {
  for (uint16_t i = 1; i <= panel.imageCount; ++i) selectImageRow(panel, i);
}

CommandResult TransferTest::copy(Panel& source, Panel& target) {
  // Messages and keys left from an earlier copy would otherwise be counted for, or answer, this
  // one.
  recorder.messages.clear();
  machine.keyboard.clear();
  return copyBetweenPanels(source, target);
}

}  // namespace transfer_test
