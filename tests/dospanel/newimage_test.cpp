// F4: the name box, the new image and the marked files added to it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dospaneltest.h"
#include "screen/dialogs.h"
#include "screen/keys.h"
#include "panel/selection.h"

namespace dospanel_test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;
using testing_support::readFile;

// Checks the images through their raw bytes on the host, apart from what the panel reports. The
// catalogue starts at byte 0 with 16 bytes a record, and its 128 records end at 2048, where the
// system sector begins.
class NewImageTest : public DosPanelTest {
 protected:
  // File count and label recorded in the image's system sector.
  int fileCountOf(const fs::path& image) { return static_cast<uint8_t>(readFile(image).at(2048 + 228)); }
  std::string labelOf(const fs::path& image) { return readFile(image).substr(2048 + 245, 8); }
  // Records count from 0, so record 9 starts at byte 144. The name is padded with spaces to eight
  // characters, and the expected strings must carry them.
  std::string catalogueName(const fs::path& image, int record) { return readFile(image).substr(record * 16, 8); }
  Rows hostFiles(std::string_view dir) {
    Rows names;
    for (auto& entry : fs::directory_iterator(drive / dir)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(NewImageTest, EnterInAnEmptyDirectoryMakesAnEmptyImage) {
  makeDir("ZX");
  show("ZX");
  keys({f4, enter});
  fs::path image = drive / "ZX" / "ImageTRD.TRD";
  ASSERT_TRUE(fs::exists(image));
  // 655360 bytes are 2560 sectors of 256, the full size of the disk even with no files on it.
  EXPECT_EQ(fs::file_size(image), 655360u);
  EXPECT_EQ(labelOf(image), "Velmora ");
  EXPECT_EQ(fileCountOf(image), 0);
  EXPECT_EQ(listing(), (Rows{".. 0 0", "IMAGETRD.TRD 1 0"}));

  // The box as it waited for the name.
  const std::string screen = shotText(scripted.shots.at(1));
  // Skips y line ends to reach row y. The box characters take several bytes each in UTF-8, so the
  // checks below search within a line instead of using column positions.
  auto line = [&](int y) {
    size_t start = 0;
    for (int k = 0; k < y; ++k) start = screen.find('\n', start) + 1;
    return screen.substr(start, screen.find('\n', start) - start);
  };
  EXPECT_NE(line(11).find("╔═════ Create new disk image. ═════╗"), std::string::npos) << line(11);
  EXPECT_NE(line(12).find("║           ImageTRD.TRD           ║"), std::string::npos) << line(12);
  EXPECT_NE(line(13).find("╚══════════════════════════════════╝"), std::string::npos) << line(13);
}

TEST_F(NewImageTest, TheNameFieldTakesLettersAndDigitsUpToEight) {
  makeDir("N");
  show("N");
  std::vector<platform::KeyPress> script = {f4};
  for (int i = 0; i < 9; ++i) script.push_back(chr(keyBackspace));  // one more than the name holds
  // Of these six characters the field keeps G and a; the punctuation and the space are dropped.
  for (char c : std::string("Ga!. -")) script.push_back(chr(static_cast<uint8_t>(c)));
  script.push_back(up);  // its scan code types H
  // G, a and H are in the field already, so five digits bring it to exactly eight.
  for (char c : std::string("12345")) script.push_back(chr(static_cast<uint8_t>(c)));
  script.push_back(enter);
  scripted.keys.assign(script.begin(), script.end());
  keys({});
  EXPECT_EQ(hostFiles("N"), (Rows{"GaH12345.TRD"}));
}

TEST_F(NewImageTest, EscCreatesNothingButStillRescans) {
  makeDir("E");
  show("E");
  put("E/NEW.SCR", bytesOf(6912));  // appears only through the rescan
  keys({f4, chr('X'), esc});
  EXPECT_EQ(hostFiles("E"), (Rows{"NEW.SCR"}));
  EXPECT_EQ(listing(), (Rows{".. 0 0", "NEW.SCR 5 1"}));
}

// Two Hobeta files and a tape are marked. The tape is refused with a message, and that must not
// keep the other two out of the image.
TEST_F(NewImageTest, MarkedHobetaAndScreenFilesGoIntoTheNewImage) {
  put("M/ONE.$B", hobetaBytes("one", 'B', 1));
  put("M/TWO.$C", hobetaBytes("two", 'C', 2));
  put("M/GAME.TAP", bytesOf(300));
  show("M");
  keys({chr('+')});
  ASSERT_EQ(panel.dosSelectedCount, 3);
  keys({f4, chr(keyBackspace), enter, esc});  // "ImageTR"; Esc closes the tape's message
  fs::path image = drive / "M" / "ImageTR.TRD";
  EXPECT_EQ(fileCountOf(image), 2);
  EXPECT_EQ(catalogueName(image, 0), "one     ");
  EXPECT_EQ(catalogueName(image, 1), "two     ");
  EXPECT_EQ(scripted.messages, (Rows{std::string(unsupportedKindMessage)}));
  EXPECT_EQ(panel.dosSelectedCount, 0);
  // The rescan puts the image right after "..", since disk images sort ahead of Hobeta and tape
  // files.
  EXPECT_EQ(rowOf("IMAGETR.TRD"), 2);
  EXPECT_EQ(panel.dosRow(2).fileCount, 2);
}

TEST_F(NewImageTest, EachFileThatDoesNotFitGetsItsMessageAndTheRestAreTried) {
  // Nine files of 255 sectors fill all but 249 of the 2,544 free sectors.
  for (int i = 0; i < 10; ++i) put("BIG/A" + std::to_string(i) + ".$C", hobetaBytes("big", 'C', 255));
  put("BIG/Z.$C", hobetaBytes("small", 'C', 1));
  show("BIG");
  scripted.keys = {chr('+'), f4, enter, esc};
  keys({});
  fs::path image = drive / "BIG" / "ImageTRD.TRD";
  // Nine files take 9 * 255 = 2295 sectors. The tenth needs 255 and finds 249, hence the one
  // message, and the one-sector file after it still fits, as record 9.
  EXPECT_EQ(scripted.messages, (Rows{"No free space in TRD file."}));
  EXPECT_EQ(fileCountOf(image), 10);
  EXPECT_EQ(catalogueName(image, 9), "small   ");

  // 130 files: the last two find the catalogue full.
  for (int i = 0; i < 130; ++i) put("FULL/F" + std::to_string(100 + i) + ".$B", hobetaBytes("f", 'B', 1));
  show("FULL");
  scripted.messages.clear();
  // The 130 files need just 130 sectors, so the limit met here is the 128 catalogue records, not
  // the space. Each of the two messages takes one Esc.
  keys({chr('+'), f4, enter, esc, esc});
  EXPECT_EQ(scripted.messages, (Rows{"To many files in TRD file.", "To many files in TRD file."}));
  EXPECT_EQ(fileCountOf(drive / "FULL" / "ImageTRD.TRD"), 128);
}

TEST_F(NewImageTest, AnExistingFileIsReplacedOnlyAfterYes) {
  put("X/IMAGETRD.TRD", "keep me");
  put("X/ONE.$B", hobetaBytes("one", 'B', 1));
  show("X");
  keys({chr('+'), f4, enter, chr('n')});
  EXPECT_EQ(readFile(drive / "X" / "IMAGETRD.TRD"), "keep me");
  EXPECT_TRUE(scripted.messages.empty());
  // The last screen taken is the wait that received "n", so it shows the question.
  EXPECT_NE(shotText(scripted.shots.back()).find("ImageTRD.TRD already exists. Replace it?"), std::string::npos);

  keys({chr('+'), f4, enter, chr('y')});
  // The old content was seven bytes long; the full size and the count of 1 show a new image with
  // ONE.$B in it.
  EXPECT_EQ(fs::file_size(drive / "X" / "IMAGETRD.TRD"), 655360u);
  EXPECT_EQ(fileCountOf(drive / "X" / "IMAGETRD.TRD"), 1);
}

// Both remembered values are tried because the result must depend on the key alone, and the
// remembered answer must come out unchanged.
TEST_F(NewImageTest, TheReplaceQuestionOpensOnNoAndLeavesTheDeleteBoxsAnswer) {
  // What the delete box last answered, the key given to the question, and whether the
  // file was replaced.
  struct Case {
    uint8_t remembered;
    platform::KeyPress key;
    bool replaced;
  } cases[] = {{1, enter, false}, {1, chr('y'), true}, {0, chr('y'), true}, {1, chr('n'), false}, {1, esc, false},
               {0, right, true}};
  for (const Case& c : cases) {
    // Written afresh for each case, as the case before may have put an image in its place.
    put("R/IMAGETRD.TRD", "keep me");
    show("R");
    confirmAnswer = c.remembered;
    scripted.keys = {f4, enter, c.key};
    // Right has character 0 and only moves the focus, so it needs an Enter after it; the other
    // keys close the question themselves.
    if (c.key.character == 0) scripted.keys.push_back(enter);  // Right moves to Yes; Enter takes it
    keys({});
    EXPECT_EQ(readFile(drive / "R" / "IMAGETRD.TRD") != "keep me", c.replaced) << int{c.remembered};
    EXPECT_EQ(confirmAnswer, c.remembered) << int{c.remembered};
  }
}

TEST_F(NewImageTest, ANewImageNamedLikeAMarkedFileIsRefused) {
  const std::string marked = hobetaBytes("game", 'C', 1);
  put("H/IMAGETRD.TRD", marked);  // a Hobeta file by its header, whatever its extension
  put("H/ONE.$B", hobetaBytes("one", 'B', 1));
  show("H");
  ASSERT_EQ(panel.dosRow(rowOf("IMAGETRD.TRD")).kind, Hobeta);
  // Three backspaces cut ImageTRD to Image and the letters make it Imagetrd, which differs from
  // the marked file in case alone. The comparison has to ignore case to refuse it.
  keys({chr('+'), f4, chr(keyBackspace), chr(keyBackspace), chr(keyBackspace), chr('t'), chr('r'), chr('d'), enter, esc});
  EXPECT_EQ(scripted.messages, (Rows{"You can`t make a new image over a marked file."}));
  EXPECT_EQ(readFile(drive / "H" / "IMAGETRD.TRD"), marked);
  EXPECT_EQ(hostFiles("H"), (Rows{"IMAGETRD.TRD", "ONE.$B"}));
  // The refusal must come before the question, so no screen taken on the way may show it.
  for (const testing_support::Shot& shot : scripted.shots) EXPECT_EQ(shotText(shot).find("Replace it?"), std::string::npos);

  // Unmarked, the file is only a file of that name: the question, then the new image.
  keys({f4, enter, chr('y')});
  // A count of 0 also shows that no marks were left, or ONE.$B would have been added.
  EXPECT_EQ(fileCountOf(drive / "H" / "IMAGETRD.TRD"), 0);
}

TEST_F(NewImageTest, AnImageThatCannotBeCreatedIsToldAndEachMarkedFileStillTried) {
  struct Case {
    const char* name;
    void (*block)(const fs::path& dir);  // what keeps the image from being made
    bool asked;                           // a file of its name is there: Replace it? "y"
  } cases[] = {
      {"a directory of its name", [](const fs::path& dir) { fs::create_directory(dir / "IMAGETRD.TRD"); }, false},
      {"a read-only image of its name",
       [](const fs::path& dir) {
         testing_support::writeFile(dir / "IMAGETRD.TRD", imageBytes(0));
         fs::permissions(dir / "IMAGETRD.TRD", fs::perms::owner_read);
       },
       true},
      // The old image could take the files, but it is not the new image the user asked for.
      {"no free temporary name beside it",
       [](const fs::path& dir) {
         testing_support::writeFile(dir / "IMAGETRD.TRD", imageBytes(0));  // empty: room for all
         const std::string marks = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
         // The two loops take 36 * 36 = 1296 names, from .$00 to .$ZZ, so no name of that pattern
         // is left.
         for (char first : marks)
           for (char second : marks) testing_support::writeFile(dir / (std::string("Velmora!.$") + first + second), "");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case put in the way, so each case meets one obstacle only.
    fs::remove_all(drive / "D");
    put("D/ONE.$B", hobetaBytes("one", 'B', 1));
    put("D/PIC.SCR", bytesOf(6912));
    put("D/GAME.TAP", bytesOf(300));
    c.block(drive / "D");
    std::string before = fs::is_regular_file(drive / "D" / "IMAGETRD.TRD") ? readFile(drive / "D" / "IMAGETRD.TRD") : "";
    show("D");
    scripted.messages.clear();
    // Marked one by one and not with "+", which could also mark IMAGETRD.TRD and lead to the
    // marked file refusal instead. This follows show, whose scan clears marks.
    for (const char* file : {"ONE.$B", "PIC.SCR", "GAME.TAP"}) setDosMark(panel, rowOf(file), true);
    scripted.keys = {f4, enter};
    if (c.asked) scripted.keys.push_back(chr('y'));
    scripted.keys.insert(scripted.keys.end(), {esc, esc, esc, esc});
    keys({});
    // The first message is for the image, then one for each marked file. The one about the kind is
    // the tape's; it comes between the other two although the tape was marked last, so the files
    // go in row order, not marking order.
    EXPECT_EQ(scripted.messages, (Rows{"The new disk image could not be created.", "No free space in TRD file.",
                                       "Can`t do this with this kind of file.", "No free space in TRD file."}));
    // An unchanged old image shows that ONE.$B and PIC.SCR were not added to it, though it is
    // empty and had room.
    if (c.asked)
      EXPECT_EQ(readFile(drive / "D" / "IMAGETRD.TRD"), before);
    else
      EXPECT_TRUE(fs::is_directory(drive / "D" / "IMAGETRD.TRD"));
    EXPECT_EQ(panel.dosSelectedCount, 0);
  }
}

}  // namespace
}  // namespace dospanel_test
