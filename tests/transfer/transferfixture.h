#pragma once
// Two panels over a temporary drive, the scripted host answering every message, and the means to build and read Spectrum files on the host side.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "panel/commandresult.h"
#include "panel/panel.h"
#include "support/panelfixture.h"
#include "support/testmachine.h"
#include "support/zximages.h"

namespace transfer_test {

using testing_support::fileHeader;
using testing_support::hobetaCheckValue;
using testing_support::rowOf;
using testing_support::selectImageRow;
using testing_support::showDirectory;

// One file of an image, or the file of a Hobeta file: its 13 header bytes, its sector
// count and its sectors.
struct SpectrumFile {
  std::string header;
  uint8_t sectorCount = 0;
  std::string data;
  bool operator==(const SpectrumFile&) const = default;
};

// A file of the given sectors, each filled with its own byte pattern from seed.
SpectrumFile spectrumFile(std::string_view name8, char type, uint16_t length, uint8_t sectors, uint8_t seed);
// The Hobeta form of a file, with a valid check value.
std::string hobetaBytes(const SpectrumFile& file);
// The file of a Hobeta file as it lies on the host.
SpectrumFile hobetaFile(std::string_view bytes);
// Every catalogue record of an image file (up to the first record starting with 0).
std::vector<SpectrumFile> imageFiles(const std::filesystem::path& image);
int imageFreeSectors(const std::filesystem::path& image);

std::string upperCase(std::string text);

// Every regular file under a directory, by relative path, with its contents.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::filesystem::path& root);
// The relative paths that are new, gone or changed.
std::vector<std::string> changedPaths(const Snapshot& before, const Snapshot& after);

class TransferTest : public testing_support::MachineTest {
 protected:
  TransferTest();

  // Notes each message that waits on row 0 and answers it with Space.
  testing_support::ScriptedHost recorder;
  Panel left{0, 1, 40, 23};
  Panel right{40, 1, 40, 23};

  // A new image on the host holding the given files, written by the system's own adder.
  void makeImage(const std::filesystem::path& image, const std::vector<SpectrumFile>& files);

  // The panel in image mode on the file of that name in the directory, loaded.
  void showContainer(Panel& panel, std::string_view directory, std::string_view fileName);
  void selectDosRow(Panel& panel, uint16_t i);
  void selectAllDosRows(Panel& panel);
  void selectAllImageRows(Panel& panel);

  // The sample drive: C:\SRC\ holds one file of every kind, C:\DST\ one container of
  // every kind (both made afresh on each call).
  //   SRC: SUB\, DISK.TRD (first, second), GAME.$B (game), PROG.TAP, SNAP.SPC, PIC.SCR, SNAP.Z80
  //   DST: BOX\, TARGET.TRD (resident), ONE.$C, T.TAP, S.SPC, SC.SCR, Z.Z80
  void makeSampleTree();
  const SpectrumFile first = spectrumFile("first", 'C', 700, 3, 1);
  const SpectrumFile second = spectrumFile("second", 'B', 300, 2, 2);
  const SpectrumFile game = spectrumFile("game", 'B', 400, 2, 3);
  const SpectrumFile one = spectrumFile("one", 'C', 100, 1, 4);
  const SpectrumFile resident = spectrumFile("resident", 'C', 1000, 4, 5);
  const std::string picture = pictureBytes();
  static std::string pictureBytes();
  testing_support::TempDir sampleTree;

  // F5 from source to target with the recorded messages cleared; what it asked of the
  // main loop.
  CommandResult copy(Panel& source, Panel& target);
};

}  // namespace transfer_test
