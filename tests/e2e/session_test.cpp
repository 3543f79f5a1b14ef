// A user's whole session with the real binary on the terminal front end, once for each
// kind of terminal: browsing, the three viewers, extracting, a new image, copies in all
// four directions, deleting in both kinds of panel, packing, the drive menu, help and
// the exit. The pane is checked after every step and the files at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "e2e/velmorapane.h"
#include "e2e/zxfiles.h"
#include "support/testmachine.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

const std::string dosKeyBar = " F1 Help│F4 New TRD│F5 Copy│F6 Move│F8 Delete│F10 Exit";
const std::string imageKeyBar = " F1 Help│F3 View│F4 Extract│F5 Copy│F6 Move│F7 Screen│F8 Delete│F10 Exit";

std::string hexRow(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    out += digits;
  }
  return out;
}

// The drive of a session: the fixture folders and an empty OUT\.
void prepareDrive(const fs::path& drive) {
  fs::remove_all(drive);
  fs::create_directories(drive / "out");
  for (const char* folder : {"hobeta", "scl", "scr", "tap", "trd", "z80"}) testing_support::copyFixture(folder, drive);
}

class StagedRun;

// One named stage of the session: its steps and checks, run against the pane.
struct Stage {
  const char* name;
  std::function<void(StagedRun&)> body;
};

// The session as named stages on one pane, run in order. A failed step ends its stage and
// is reported under the stage's name, and the stages after it still run: the pane starts
// afresh on a fresh drive and the keys of every stage so far are given again, each step
// waiting for its screen without checking, so that the next stage starts where a good run
// leaves it.
class StagedRun {
 public:
  StagedRun(fs::path drive, fs::path state, TerminalKind kind)
      : drive_(std::move(drive)), state_(std::move(state)), kind_(kind) {
    start();
  }

  VelmoraPane& pane() { return *pane_; }

  void step(const std::vector<std::string>& names, const std::string& what,
            const std::function<bool(const Screen&)>& check) {
    if (stageFailed_) return;
    if (!checking_) {
      pane_->keys(names);
      pane_->reaches(check);
      return;
    }
    if (!pane_->step(names, stage_ + ": " + what, check)) stageFailed_ = true;
  }
  void waitFor(const std::string& what, const std::function<bool(const Screen&)>& check) { step({}, what, check); }
  void expect(bool holds, const std::string& what) {
    if (checking_ && !stageFailed_) {
      EXPECT_TRUE(holds) << stage_ << ": " << what;
    }
  }

  void run(const std::vector<Stage>& stages) {
    for (size_t i = 0; i < stages.size(); ++i) {
      runStage(stages[i], true);
      if (!stageFailed_ || i + 1 == stages.size()) continue;
      start();
      for (size_t j = 0; j <= i; ++j) runStage(stages[j], false);
    }
  }

 private:
  void start() {
    pane_.reset();
    prepareDrive(drive_);
    pane_ = std::make_unique<VelmoraPane>(drive_, state_ / ("pane" + std::to_string(starts_++)), kind_);
  }
  void runStage(const Stage& stage, bool checking) {
    stage_ = stage.name;
    checking_ = checking;
    stageFailed_ = false;
    stage.body(*this);
  }

  fs::path drive_, state_;
  TerminalKind kind_;
  std::unique_ptr<VelmoraPane> pane_;
  int starts_ = 0;
  std::string stage_;
  bool checking_ = true;
  bool stageFailed_ = false;
};

class Session : public ::testing::TestWithParam<TerminalKind> {
 protected:
  testing_support::TempDir temp;
  fs::path drive = temp / "drive";
  fs::path fixtures = testing_support::fixturesDir();
};

TEST_P(Session, AUsersSessionEndToEnd) {
  REQUIRE_FIXTURES();
  const std::string disk2 = readFile(fixtures / "trd/disk2.trd");
  const std::vector<CatalogueRecord> disk2Files = catalogueOf(disk2);
  ASSERT_EQ(disk2Files.size(), 63u);

  StagedRun run(drive, temp.path(), GetParam());
  run.run({
    {"start and browse", [&](StagedRun& s) {
      // Start: both panels on C:\.
      s.waitFor("both panels on C:\\", [](const Screen& s) {
        return contains(s.row(0), "Velmora 1.1") && showsPath(s.left(1), "C:\\") && showsPath(s.right(1), "C:\\") &&
               startsWith(s.left(3), "║HOBETA ") && startsWith(s.right(3), "║HOBETA ") &&
               startsWith(s.left(4), "║OUT ") && contains(s.left(23), "═ DOS ═") && contains(s.right(23), "═ DOS ═") &&
               s.row(24) == dosKeyBar;
      });
      s.expect(s.pane().alternateScreen(), "the alternate screen");
      s.expect(!s.pane().cursorVisible(), "no cursor");

      // Tab gives the left panel the keys: Enter opens its cursor row, and back with "..".
      s.step({"Tab", "Enter"}, "the left panel in C:\\HOBETA\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\HOBETA\\") && startsWith(s.left(3), "║..  ") &&
               startsWith(s.left(4), "║FT812S~1 $B") && showsPath(s.right(1), "C:\\") && startsWith(s.right(3), "║HOBETA ");
      });
      // The fades ran: the title line was painted again for each step of the fade-in.
      s.expect(occurrences(s.pane().recorded(), "Velmora 1.1") >= 3, "the title painted for each step of the fade-in");
      s.step({"Enter"}, "the left panel back on C:\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\") && startsWith(s.left(3), "║HOBETA ");
      });
    }},
    {"DISK2.TRD in the three viewers", [&](StagedRun& s) {
      // A real image, its files as a hex dump, a BASIC listing and a screen picture.
      s.step({"Down", "Down", "Down", "Down", "Down", "Enter"}, "C:\\TRD\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\");
      });
      s.step({"Down", "Down", "Down", "Down", "Down"}, "the cursor on DISK2.TRD", [](const Screen& s) {
        return startsWith(s.left(20), "║DISK2    TRD <-DISK-> 655360    63");
      });
      s.step({"Enter"}, "the catalogue of DISK2.TRD", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\DISK2.TRD") && contains(s.left(23), "═ ZX ═") &&
               startsWith(s.left(3), "║McDONALD B") && startsWith(s.left(4), "║mc       C") &&
               startsWith(s.left(20), "║McDONALD B   <BASIC >") &&
               contains(s.left(22), "7936 free bytes in disk DISK2.TRD") && s.row(24) == imageKeyBar;
      });
      const std::string firstBytes = hexRow(recordData(disk2, disk2Files[0]).substr(0, 16));
      s.step({"F3"}, "the hex dump of McDONALD", [&](const Screen& s) {
        return contains(s.row(2), "Name: McDONALD Type: B Start: 89 Length: 89") &&
               contains(s.row(6), "0000000 │ " + firstBytes + "│") && startsWith(s.row(24), " ESC - Exit│");
      });
      s.step({"Escape"}, "the panels again", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\DISK2.TRD") && showsPath(s.right(1), "C:\\") && s.row(24) == imageKeyBar;
      });
      s.step({"Enter"}, "the BASIC listing of McDONALD", [](const Screen& s) {
        return contains(s.row(1), "C:\\TRD\\DISK2.TRD\\McDONALD B") &&
               contains(s.row(3), "10  INK 0: PAPER 0: BORDER 0: CLEAR 24999") &&
               contains(s.row(5), "30  RANDOMIZE  USR 25000");
      });
      s.step({"Escape"}, "the panels again", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\DISK2.TRD") && showsPath(s.right(1), "C:\\");
      });
      std::vector<std::string> fourteenDowns(14, "Down");
      s.step(fourteenDowns, "the cursor on the screen art1", [](const Screen& s) {
        return startsWith(s.left(20), "║art1     C   <Screen>");
      });
      s.step({"Enter"}, "the picture as a mosaic of symbols", [](const Screen& s) {
        return !s.has("Velmora 1.1") && !s.has("║") && s.symbolCells() >= 400;
      });
      s.expect(s.pane().alternateScreen(), "the alternate screen");
      s.step({"Escape"}, "the text screen drawn whole", [](const Screen& s) {
        return contains(s.row(0), "Velmora 1.1") && showsPath(s.left(1), "C:\\TRD\\DISK2.TRD") &&
               showsPath(s.right(1), "C:\\") && startsWith(s.left(17), "║art1     C") && s.row(24) == imageKeyBar;
      });
    }},
    {"extract", [&](StagedRun& s) {
      // F4 extracts the cursor file into the start-up directory, which the right panel shows.
      s.step({"F4"}, "ART1____.$C in C:\\", [](const Screen& s) {
        return startsWith(s.right(10), "║ART1____ $C");
      });
      s.step({"Escape"}, "the left panel on C:\\TRD\\ again", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\") && startsWith(s.left(20), "║DISK2    TRD") && s.row(24) == dosKeyBar;
      });
    }},
    {"a new image", [&](StagedRun& s) {
      // A new image of two marked Hobeta files.
      s.step({"Tab", "Enter"}, "the right panel in C:\\HOBETA\\", [](const Screen& s) {
        return showsPath(s.right(1), "C:\\HOBETA\\") && startsWith(s.right(7), "║UMT2_3   $B");
      });
      s.step({"Down", "IC", "Down", "Down", "IC"}, "two files marked", [](const Screen& s) {
        return startsWith(s.right(4), "║FT812S~1√$B") && startsWith(s.right(7), "║UMT2_3  √$B") &&
               contains(s.right(21), "5922 bytes in 2 selected files");
      });
      s.step({"F4"}, "the new image box", [](const Screen& s) {
        return s.has(" Create new disk image. ") && s.has("ImageTRD.TRD");
      });
      s.step({"BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace", "N", "E", "W"},
                            "the name NEW", [](const Screen& s) { return s.has("NEW     .TRD"); });
      s.step({"Enter"}, "NEW.TRD listed, the marks gone", [](const Screen& s) {
        return !s.has("Create new disk image") && startsWith(s.right(4), "║NEW      TRD") &&
               contains(s.right(21), "No files selected") && !s.has("√");
      });
    }},
    {"copy from DOS to DOS", [&](StagedRun& s) {
      // F5 from DOS to DOS: left to C:\OUT\, M11.$C copied there from the right.
      s.step({"Tab", "Home", "Enter"}, "the left panel on C:\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\");
      });
      s.step({"Down", "Enter"}, "the left panel on C:\\OUT\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\OUT\\") && startsWith(s.left(3), "║..  ") && startsWith(s.left(4), "║     ");
      });
      s.step({"Tab", "Home", "Down", "Down", "Down", "Down", "Down", "Down", "Down"},
                            "the right cursor on M11.$C",
                            [](const Screen& s) { return startsWith(s.right(20), "║M11      $C"); });
      s.step({"F5"}, "M11.$C in C:\\OUT\\", [](const Screen& s) {
        return startsWith(s.left(4), "║M11      $C");
      });
    }},
    {"copy from an image to DOS", [&](StagedRun& s) {
      // F5 from an image to DOS: the first file of NEW.TRD as a Hobeta file in C:\OUT\.
      s.step({"Home", "Down", "Enter"}, "the catalogue of NEW.TRD", [](const Screen& s) {
        return showsPath(s.right(1), "C:\\HOBETA\\NEW.TRD") && startsWith(s.right(3), "║boot     B") &&
               startsWith(s.right(4), "║UMTv2.3> B") && contains(s.right(22), "645376 free bytes in disk NEW.TRD");
      });
      s.step({"F5"}, "BOOT____.$B in C:\\OUT\\", [](const Screen& s) {
        return startsWith(s.left(4), "║BOOT____ $B") && startsWith(s.left(5), "║M11      $C");
      });
    }},
    {"copy from DOS to an image", [&](StagedRun& s) {
      // F5 from DOS to an image: both files of C:\OUT\ marked with + into NEW.TRD.
      s.step({"Tab", "+"}, "both files marked", [](const Screen& s) {
        return contains(s.left(21), "9506 bytes in 2 selected files");
      });
      s.step({"F5"}, "NEW.TRD with four files", [](const Screen& s) {
        return startsWith(s.right(5), "║boot     B") && startsWith(s.right(6), "║m11      C") &&
               contains(s.left(21), "No files selected");
      });
    }},
    {"delete in a DOS panel", [&](StagedRun& s) {
      // F8 in a DOS panel deletes the file under the cursor after the question.
      s.step({"End", "F8"}, "the delete question", [](const Screen& s) {
        return s.has(" Confirm ") && s.has("You realy Delete file(s)?") && s.has(" Yes ") && s.has(" No ");
      });
      s.step({"y"}, "M11.$C gone from C:\\OUT\\", [](const Screen& s) {
        return !s.has("You realy") && startsWith(s.left(4), "║BOOT____ $B") && !contains(s.left(5), "M11");
      });
    }},
    {"copy from an image to an image", [&](StagedRun& s) {
      // F5 from an image to an image: art1 of DISK2.TRD (the cursor row is kept) into NEW.TRD.
      s.step({"Home", "Enter"}, "the left panel on C:\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\");
      });
      s.step({"Down", "Down", "Down", "Down", "Down", "Enter"}, "C:\\TRD\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\");
      });
      s.step({"Down", "Down", "Down", "Down", "Down", "Enter"}, "DISK2.TRD on art1", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\DISK2.TRD") && startsWith(s.left(20), "║art1     C   <Screen>");
      });
      s.step({"F5"}, "NEW.TRD with five files", [](const Screen& s) {
        return startsWith(s.right(7), "║art1     C") && contains(s.right(22), "628992 free bytes in disk NEW.TRD");
      });
    }},
    {"delete and pack in an image panel", [&](StagedRun& s) {
      // F8 in an image panel marks a file deleted; F6 packs it away.
      s.step({"Tab", "Home", "Down"}, "the right cursor on UMTv2.3>", [](const Screen& s) {
        return startsWith(s.right(20), "║UMTv2.3> B");
      });
      s.step({"F8"}, "the delete question", [](const Screen& s) {
        return s.has("You realy Delete file(s)?");
      });
      s.step({"y"}, "UMTv2.3> marked deleted", [](const Screen& s) {
        return !s.has("You realy") && startsWith(s.right(4), "║☺MTv2.3> B");
      });
      s.step({"F6"}, "NEW.TRD packed", [](const Screen& s) {
        return startsWith(s.right(4), "║boot     B") && startsWith(s.right(5), "║m11      C") &&
               startsWith(s.right(6), "║art1     C") && !s.has("☺") &&
               contains(s.right(22), "634624 free bytes in disk NEW.TRD");
      });
    }},
    {"the drive menu, help and the exit", [&](StagedRun& s) {
      // The drive menu, help, and the exit.
      s.step({"Tab", "Escape"}, "the left panel on C:\\TRD\\", [](const Screen& s) {
        return showsPath(s.left(1), "C:\\TRD\\") && s.row(24) == dosKeyBar;
      });
      s.step({"M-d"}, "the drive menu", [](const Screen& s) {
        return contains(s.left(5), "C: Hard drive.");
      });
      s.step({"Enter"}, "the menu closed on the same directory", [](const Screen& s) {
        return !s.has("Hard drive") && showsPath(s.left(1), "C:\\TRD\\") && startsWith(s.left(3), "║..  ");
      });
      s.step({"F1"}, "the help box", [](const Screen& s) {
        return s.has(" HELP ") && s.has("No help available.");
      });
      s.step({"Space"}, "the panels again", [](const Screen& s) {
        return !s.has("No help") && showsPath(s.left(1), "C:\\TRD\\") && showsPath(s.right(1), "C:\\HOBETA\\NEW.TRD");
      });
      s.pane().keys({"F10"});
      s.expect(s.pane().exitCode() == 0, "exit code 0 after F10");
    }},
  });

  // The banner above the prompt, and the terminal as it was.
  Screen end = run.pane().screen();
  for (int row = 0; row < 3; ++row)
    EXPECT_TRUE(startsWith(end.row(row), "  ") && end.row(row).size() > 2 && end.row(row)[2] != ' ')
        << "row " << row << "\n" << end.text();
  EXPECT_TRUE(startsWith(end.row(3), VelmoraPane::prompt)) << end.text();
  EXPECT_FALSE(run.pane().sttyBefore().empty());
  EXPECT_EQ(run.pane().sttyAfter(), run.pane().sttyBefore());
  EXPECT_FALSE(run.pane().alternateScreen());
  EXPECT_TRUE(run.pane().cursorVisible());
  // The terminal was taken once and given back once: no flash of the shell's screen.
  std::string output = run.pane().recorded();
  EXPECT_EQ(occurrences(output, "\x1b[?1049h"), 1);
  EXPECT_EQ(occurrences(output, "\x1b[?1049l"), 1);
  // Colours as the terminal was said to show them: 24-bit, the 256-colour palette, or 16.
  bool trueColour = GetParam().trueColour, palette256 = !trueColour && contains(GetParam().term, "256");
  EXPECT_EQ(contains(output, "38;2;"), trueColour);
  EXPECT_EQ(contains(output, "48;2;"), trueColour);
  EXPECT_EQ(contains(output, "38;5;"), palette256);
  EXPECT_EQ(contains(output, "48;5;"), palette256);

  // The extracted screen: a valid Hobeta file holding art1's catalogue entry and sectors.
  const CatalogueRecord& art1 = disk2Files[14];
  fs::path art1Path = findFile(drive, "ART1____.$C");
  ASSERT_FALSE(art1Path.empty());
  std::string art1File = readFile(art1Path);
  EXPECT_TRUE(hobetaChecksumValid(art1File));
  EXPECT_EQ(art1File.substr(0, 13), art1.header);
  EXPECT_EQ(static_cast<unsigned char>(art1File[14]), art1.sectorCount);
  EXPECT_EQ(art1File.substr(17), recordData(disk2, art1));

  // C:\OUT\: the file taken out of the new image is the Hobeta file put into it; M11 deleted.
  std::string ft812 = readFile(fixtures / "hobeta/ft812sdk_boot.$B");
  std::string m11 = readFile(fixtures / "hobeta/m11.$C");
  fs::path bootPath = findFile(drive / "out", "BOOT____.$B");
  ASSERT_FALSE(bootPath.empty());
  EXPECT_TRUE(hobetaChecksumValid(readFile(bootPath)));
  EXPECT_EQ(readFile(bootPath), ft812);
  EXPECT_TRUE(findFile(drive / "out", "M11.$C").empty());

  // NEW.TRD: the marked files, the copies into it, the deleted one packed away.
  fs::path imagePath = findFile(drive / "hobeta", "NEW.TRD");
  ASSERT_FALSE(imagePath.empty());
  std::string image = readFile(imagePath);
  ASSERT_EQ(image.size(), 655360u);
  EXPECT_EQ(image.substr(8 * 256 + 245, 8), "Velmora ");
  std::vector<CatalogueRecord> files = catalogueOf(image);
  struct Expected {
    std::string header;
    std::string data;
  };
  std::vector<Expected> expected = {{ft812.substr(0, 13), ft812.substr(17)},
                                    {ft812.substr(0, 13), ft812.substr(17)},
                                    {m11.substr(0, 13), m11.substr(17)},
                                    {art1.header, recordData(disk2, art1)}};
  ASSERT_EQ(files.size(), expected.size());
  int sectors = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].header, expected[i].header) << "record " << i;
    EXPECT_EQ(recordData(image, files[i]), expected[i].data) << "record " << i;
    sectors += files[i].sectorCount;
  }
  EXPECT_EQ(diskInfoByte(image, 228), 4);            // file count
  EXPECT_EQ(diskInfoByte(image, 244), 0);            // deleted files
  EXPECT_EQ(diskInfoWord(image, 229), 2544 - sectors);  // free sectors
  EXPECT_EQ(diskInfoByte(image, 226) * 16 + diskInfoByte(image, 225), 16 + sectors);  // first free

  // Nothing else changed: every other file is as in the fixtures.
  for (const char* folder : {"hobeta", "scl", "scr", "tap", "trd", "z80"})
    for (const auto& entry : fs::directory_iterator(fixtures / folder)) {
      fs::path copy = drive / folder / entry.path().filename();
      EXPECT_EQ(readFile(copy), readFile(entry.path())) << copy;
    }
  int rootFiles = 0;
  for (const auto& entry : fs::directory_iterator(drive)) rootFiles += entry.is_regular_file();
  EXPECT_EQ(rootFiles, 1);
}

std::string kindName(const ::testing::TestParamInfo<TerminalKind>& info) {
  std::string name = info.param.term;
  for (char& c : name)
    if (c == '-') c = '_';
  return name + (info.param.trueColour ? "_truecolor" : "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, Session,
                         ::testing::Values(TerminalKind{"xterm-256color", true}, TerminalKind{"xterm-256color", false},
                                           TerminalKind{"screen-256color", true},
                                           TerminalKind{"screen-256color", false}, TerminalKind{"linux", true},
                                           TerminalKind{"linux", false}),
                         kindName);

}  // namespace
}  // namespace e2e
