// F5 from every kind of source into every kind of target: the message shown, what
// changed on disk, the source's selection and what the copy asks of the main loop.
#include <array>
#include <string>

#include "screen/dialogs.h"
#include "transferfixture.h"
#include "zxformats/hobeta.h"

namespace transfer_test {
namespace {

enum Message { silent, crack, unsupported };
enum Effect { unchanged, copiedToDirectory, addedToImage };
// In the table redrawOnly goes with a file added to an image and redrawAndReload with a DOS target
// that accepts the source. Wherever a message is expected, neither flag is raised.
enum Flags { noFlags, redrawOnly, redrawAndReload };

// What one copy must leave behind. No field follows from another: a DOS Subdir into a DiskImage
// shows the crack message and still clears the selection, while a DOS Hobeta into a Subdir target
// shows the same message and keeps it.
struct Outcome {
  Message message;
  Effect effect;
  bool selectionCleared;
  Flags flags;
};

// Source groups (rows) and target groups (columns) of the matrix.
enum SourceGroup { dosAdded, dosSubdir, dosOther, imageOnImage, imageOnHobeta, imageOnSubdir, imageOnOther };
// The enumerators here and in SourceGroup index the table directly, so their order has to follow
// its columns and rows.
enum TargetGroup { dosTarget, onImage, onSubdir, onOther };

// Read as matrix[SourceGroup][TargetGroup]. For example matrix[imageOnHobeta][onImage] is {silent,
// addedToImage, false, redrawOnly}: the file goes in, but the mark on the source row stays.
constexpr Outcome matrix[7][4] = {
    // target: DOS panel | image panel on DiskImage | on Subdir | on Hobeta, Tape, Spc, Screen, Z80
    /* DOS Hobeta, Screen */
    {{silent, copiedToDirectory, true, redrawAndReload}, {silent, addedToImage, true, redrawOnly},
     {crack, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags}},
    /* DOS Subdir */
    {{silent, unchanged, true, redrawAndReload}, {crack, unchanged, true, noFlags},
     {crack, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags}},
    /* DOS DiskImage, Tape, Spc, Z80 */
    {{silent, copiedToDirectory, true, redrawAndReload}, {unsupported, unchanged, true, noFlags},
     {crack, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags}},
    /* image panel on DiskImage */
    {{silent, copiedToDirectory, true, redrawAndReload}, {silent, addedToImage, true, redrawOnly},
     {crack, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags}},
    /* image panel on Hobeta: its selection is not used */
    {{unsupported, unchanged, false, noFlags}, {silent, addedToImage, false, redrawOnly},
     {crack, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags}},
    /* image panel on Subdir */
    {{crack, unchanged, false, noFlags}, {crack, unchanged, false, noFlags},
     {crack, unchanged, false, noFlags}, {crack, unchanged, false, noFlags}},
    /* image panel on Tape, Spc, Screen, Z80 */
    {{unsupported, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags},
     {unsupported, unchanged, false, noFlags}, {unsupported, unchanged, false, noFlags}},
};

// The sample file of each kind, by EntryKind, in C:\SRC\ and in C:\DST\.
constexpr std::array<const char*, 7> sourceFiles = {"SUB.", "DISK.TRD", "GAME.$B", "PROG.TAP",
                                                    "SNAP.SPC", "PIC.SCR", "SNAP.Z80"};
constexpr std::array<const char*, 7> targetFiles = {"BOX.", "TARGET.TRD", "ONE.$C", "T.TAP",
                                                    "S.SPC", "SC.SCR", "Z.Z80"};
constexpr std::array<const char*, 7> kindNames = {"Subdir", "DiskImage", "Hobeta", "Tape", "Spc", "Screen", "Z80"};

// Picks the row by panel mode first, then by kind. Screen shows why both count: from a DOS panel
// it is dosAdded, but from an image panel it is imageOnOther, a row where no target accepts it.
SourceGroup sourceGroup(bool image, uint8_t kind) {
  if (!image) return kind == Hobeta || kind == Screen ? dosAdded : kind == Subdir ? dosSubdir : dosOther;
  if (kind == DiskImage) return imageOnImage;
  if (kind == Hobeta) return imageOnHobeta;
  return kind == Subdir ? imageOnSubdir : imageOnOther;
}

// For a DOS panel kind is not read, so the caller can pass 0 there.
TargetGroup targetGroup(bool image, uint8_t kind) {
  if (!image) return dosTarget;
  return kind == DiskImage ? onImage : kind == Subdir ? onSubdir : onOther;
}

class MatrixTest : public TransferTest {
 protected:
  // The file an image target gains from this source.
  SpectrumFile addedFile(bool image, uint8_t kind) {
    // Needed for the cases marked addedToImage. From an image panel these are a DiskImage, where
    // setUpSource marked row 2 (second), and a Hobeta, whose one file is game.
    if (image) return kind == Hobeta ? game : second;
    if (kind == Hobeta) return game;
    // A DOS screen file gets a header made for it: 6912 bytes at 256 per sector are exactly 27
    // sectors, so picture needs no padding.
    return {fileHeader("Screen$", 'C', 16384, 6912), 27, picture};
  }

  // The name and bytes a DOS target gains from this source.
  std::pair<std::string, std::string> copiedFile(bool image, uint8_t kind) {
    if (image) {
      std::string name = makeHobetaName(reinterpret_cast<const uint8_t*>(second.header.data()), 'B');
      return {"DST/" + name, hobetaBytes(second)};
    }
    std::string name = sourceFiles[kind];
    return {"DST/" + name, testing_support::readFile(drive / "SRC" / name)};
  }

  void setUpSource(bool image, uint8_t kind) {
    if (!image) {
      showDirectory(left, "SRC");
      selectDosRow(left, rowOf(left, sourceFiles[kind]));
    } else if (kind == Hobeta) {
      showContainer(left, "SRC", "GAME.$B");
      selectImageRow(left, 1);
    } else {
      // Any other container: an image panel whose DOS row has since become that file.
      showContainer(left, "SRC", "DISK.TRD");
      selectImageRow(left, 2);
      // The cursor moves but nothing is reloaded, so the panel keeps the rows of DISK.TRD and the
      // mark on second while the cursor names a file of another kind. For DiskImage the cursor
      // lands where it already was.
      left.dosCursor = rowOf(left, sourceFiles[kind]);
    }
  }

  void setUpTarget(bool image, uint8_t kind) {
    if (image)
      showContainer(right, "DST", targetFiles[kind]);
    else
      showDirectory(right, "DST");
  }

  // Counts the marks on the rows as well as the panel's totals, so a copy that resets one and not
  // the other fails. For image rows the byte total is the file's length, not its sectors: second
  // counts 300, though its 2 sectors hold 512.
  void expectSelection(bool image, uint8_t kind, bool cleared) {
    uint16_t marked = 0;
    if (image) {
      for (uint16_t i = 1; i <= left.imageCount; ++i) marked += left.imageRow(i).selected;
      EXPECT_EQ(left.imageSelectedCount, cleared ? 0 : 1);
      EXPECT_EQ(left.imageSelectedBytes, cleared ? 0 : kind == Hobeta ? 400 : 300);
    } else {
      for (uint16_t i = 1; i <= left.dosCount; ++i) marked += left.dosRow(i).selected;
      EXPECT_EQ(left.dosSelectedCount, cleared ? 0 : 1);
      int32_t size = left.dosRow(rowOf(left, sourceFiles[kind])).size;
      EXPECT_EQ(left.dosSelectedBytes, cleared ? 0 : size);
    }
    EXPECT_EQ(marked, cleared ? 0 : 1);
  }
};

TEST_F(MatrixTest, EverySourceKindIntoEveryTargetKind) {
  for (bool sourceImage : {false, true}) {
    for (uint8_t sourceKind = Subdir; sourceKind <= Z80; ++sourceKind) {
      for (int column = -1; column <= Z80; ++column) {
        bool targetImage = column >= 0;
        uint8_t targetKind = targetImage ? static_cast<uint8_t>(column) : 0;
        SCOPED_TRACE(std::string(sourceImage ? "image panel on " : "DOS row ") + kindNames[sourceKind] + " into " +
                     (targetImage ? std::string("image panel on ") + kindNames[targetKind] : "DOS panel"));
        const Outcome& expected =
            matrix[sourceGroup(sourceImage, sourceKind)][targetGroup(targetImage, targetKind)];

        makeSampleTree();
        setUpSource(sourceImage, sourceKind);
        setUpTarget(targetImage, targetKind);
        Snapshot before = snapshot(drive.path());
        CommandResult asked = copy(left, right);

        std::vector<std::string> messages;
        if (expected.message == crack) messages = {"Crack no good."};
        if (expected.message == unsupported) messages = {std::string(unsupportedKindMessage)};
        EXPECT_EQ(recorder.messages, messages);

        Snapshot after = snapshot(drive.path());
        std::vector<std::string> changed = changedPaths(before, after);
        if (expected.effect == unchanged) {
          EXPECT_TRUE(changed.empty()) << changed.front();
        }
        if (expected.effect == copiedToDirectory) {
          auto [path, bytes] = copiedFile(sourceImage, sourceKind);
          EXPECT_EQ(changed, std::vector<std::string>{path});
          EXPECT_TRUE(after[path] == bytes) << path;
        }
        if (expected.effect == addedToImage) {
          EXPECT_EQ(changed, std::vector<std::string>{"DST/TARGET.TRD"});
          std::vector<SpectrumFile> files = {resident, addedFile(sourceImage, sourceKind)};
          EXPECT_TRUE(imageFiles(drive / "DST" / "TARGET.TRD") == files);
          EXPECT_EQ(right.imageCount, 2) << "the target lists the new file";
        }

        expectSelection(sourceImage, sourceKind, expected.selectionCleared);
        EXPECT_EQ(asked.redrawPending, expected.flags != noFlags ? 1 : 0);
        EXPECT_EQ(asked.reloadPending, expected.flags == redrawAndReload ? 1 : 0);
      }
    }
  }
}

}  // namespace
}  // namespace transfer_test
