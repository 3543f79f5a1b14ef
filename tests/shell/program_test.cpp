// The whole program in-process: start-up, the main loop's passes, the help box, the exit.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/scriptedhost.h"
#include "support/panelfixture.h"

namespace {

using testing_support::extended;
using testing_support::key;
using testing_support::Shot;

constexpr std::string_view dosKeyBar = " F1 Help\xB3" "F4 New TRD\xB3" "F5 Copy\xB3" "F6 Move\xB3" "F8 Delete\xB3" "F10 Exit";

namespace fs = std::filesystem;
using testing_support::writeFile;

// An image of 655,360 bytes whose catalogue lists files of one sector each, by name.
std::string imageListing(std::initializer_list<std::string_view> names) {
  std::string image(655360, '\0');
  int record = 0;
  for (std::string_view name : names) {
    std::string entry = testing_support::fileHeader(name, 'C', 32768, 256);
    entry += {1, static_cast<char>(record % 16), static_cast<char>(1 + record / 16)};
    image.replace(record++ * 16, 16, entry);
  }
  image[2048 + 228] = static_cast<char>(record);
  image[2048 + 227] = 0x16;
  image[2048 + 231] = 0x10;
  return image;
}

class ProgramTest : public testing_support::ScriptedTest {
 protected:
  int run(std::vector<testing_support::ScriptKey> keys) {
    script.keys.assign(keys.begin(), keys.end());
    script.shots.clear();
    return runUntilExit([] { ::runVelmora(); });
  }
  static bool rowIn(const Shot& shot, int y, uint8_t attribute) {
    for (int x = 0; x < 80; ++x)
      if (shot.attribute(x, y) != attribute) return false;
    return true;
  }
};

TEST_F(ProgramTest, FirstScreenAfterTheFadeIn) {
  EXPECT_EQ(run({}), 3);
  ASSERT_EQ(script.shots.size(), 1u);
  const Shot& first = script.shots[0];
  EXPECT_EQ(first.row(0).substr(0, 13), " Velmora 1.1 ");
  EXPECT_TRUE(rowIn(first, 0, titleLineColour));
  EXPECT_EQ(first.row(24).substr(0, dosKeyBar.size() + 1), std::string(dosKeyBar) + " ");
  EXPECT_TRUE(rowIn(first, 24, keyBarColour));
  // Faded in again: white shows at full strength.
  platform::Rgb white = machine.video.dacEntry(platform::Video::textColourDacIndex(15));
  EXPECT_EQ(white.r + white.g + white.b, 3 * 63);
  // Three fades of ten steps each.
  EXPECT_EQ(script.sleeps, 40u);
}

TEST_F(ProgramTest, HelpBoxAndTheKeyThatClosesIt) {
  struct Case {
    const char* name;
    testing_support::ScriptKey closer;
    int exitCode;
  };
  const Case cases[] = {
      {"F10", extended(scanF10), 0},
      {"Alt+X", extended(scanAltX), 0},
      {"Esc", key(keyEsc), 3},
      {"x", key('x'), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run({extended(scanF1), c.closer}), c.exitCode);
    ASSERT_GE(script.shots.size(), 2u);
    const Shot& help = script.shots[1];
    for (int y = 1; y <= 23; ++y)
      for (int x = 0; x < 80; ++x) {
        uint8_t expected = y == 1 && x >= 36 && x < 42   ? helpTitleColour
                           : y == 2 && x >= 2 && x < 20 ? helpTextColour
                                                        : helpColour;
        ASSERT_EQ(help.attribute(x, y), expected) << x << "," << y;
      }
    EXPECT_EQ(help.row(1).substr(35, 8), "\xCD HELP \xCD");
    EXPECT_EQ(help.row(2).substr(0, 21), "\xBA No help available. ");
    EXPECT_EQ(help.character(0, 1), 0xC9);
    EXPECT_EQ(help.character(79, 1), 0xBB);
    EXPECT_EQ(help.character(0, 23), 0xC8);
    EXPECT_EQ(help.character(79, 23), 0xBC);
    EXPECT_EQ(help.character(79, 12), 0xBA);
    EXPECT_EQ(help.row(23).substr(1, 78), std::string(78, '\xCD'));
    EXPECT_TRUE(rowIn(help, 0, titleLineColour));
    EXPECT_TRUE(rowIn(help, 24, keyBarColour));
    if (c.exitCode == 3) {
      // The loop went on, and its next pass drew the panels again.
      ASSERT_EQ(script.shots.size(), 3u);
      EXPECT_EQ(script.shots[2].attribute(0, 1), panelColour);
    }
  }
}

TEST_F(ProgramTest, ExitLeavesTheBannerAboveThePrompt) {
  EXPECT_EQ(run({extended(scanF10)}), 0);
  const Shot& last = script.shots.back();
  EXPECT_EQ(machine.video.displayStart(), 0);
  EXPECT_EQ(last.row(0).substr(0, 14), "  Velmora 1.1 ");
  EXPECT_EQ(last.row(3), std::string(80, ' '));
  EXPECT_EQ(last.attribute(2, 2), 0x0C);
  EXPECT_EQ(last.attribute(60, 2), 0x07);
  // The DOS prompt comes on row 3, under the three lines the front end keeps.
  EXPECT_EQ(machine.ttyRow(), 3);
  ASSERT_EQ(machine.exitText().size(), 3u);
  for (const auto& line : machine.exitText()) EXPECT_GT(line.characters.size(), 20u);
}

TEST_F(ProgramTest, CtrlBreakEndsAtOnceWithoutTheBanner) {
  EXPECT_EQ(run({extended(scanF1), testing_support::ctrlBreak()}), 255);
  ASSERT_EQ(machine.exitText().size(), 1u);
  EXPECT_EQ(machine.exitText()[0].characters, "^C");
  // No roll: the help box is still on the screen.
  EXPECT_EQ(script.shots.back().row(2).substr(2, 18), "No help available.");
}

// The right panel has the focus at start; Tab moves it and back.
TEST_F(ProgramTest, TabFlipsTheFocus) {
  testing_support::writeFile(drive / "game.trd", std::string(655360, '\0'));
  EXPECT_EQ(run({key(keyTab), key(keyTab)}), 3);
  ASSERT_EQ(script.shots.size(), 3u);
  // The cursor bar on the first row of each panel.
  const uint8_t bar = cursorKindColour[1];
  const uint8_t plain = kindColour[1];
  for (int i = 0; i < 3; ++i) {
    bool rightActive = i % 2 == 0;
    EXPECT_EQ(script.shots[i].attribute(41, 3), rightActive ? bar : plain) << i;
    EXPECT_EQ(script.shots[i].attribute(1, 3), rightActive ? plain : bar) << i;
  }
}

// F8 on a directory answers with a message; the key that closes it is the key of the rest
// of that pass: Tab then also switches the panels, F10 ends the program.
TEST_F(ProgramTest, TheKeyThatClosesADialogActsInTheSamePass) {
  std::filesystem::create_directories(drive / "zdir");
  EXPECT_EQ(run({extended(scanF8), key('y'), extended(scanF10)}), 0);

  EXPECT_EQ(run({extended(scanF8), key('y'), key(keyTab)}), 3);
  ASSERT_EQ(script.shots.size(), 4u);
  EXPECT_EQ(script.shots[2].attribute(0, 0), messageColour);
  const Shot& after = script.shots.back();
  EXPECT_EQ(after.attribute(1, 3), cursorKindColour[0]);
  EXPECT_EQ(after.attribute(41, 3), kindColour[0]);
}

// Like every other message, the one about a cut list hands on the key that closes it.
TEST_F(ProgramTest, TheKeyThatClosesTheCutListMessageActs) {
  for (int i = 0; i < 2501; ++i) writeFile(drive / ("F" + std::to_string(10000 + i) + ".TAP"), std::string(18, 'x'));
  EXPECT_EQ(run({extended(scanF10)}), 0);
  EXPECT_EQ(script.shots.front().attribute(0, 0), messageColour);
}

// The image a panel showed goes while the panels are read again: the message says so and
// hands on the key that closes it, here F10.
TEST_F(ProgramTest, TheKeyThatClosesTheImageGoneMessageActs) {
  testing_support::TempDir tools;
  writeFile(tools / "emulator", "#!/bin/sh\nrm -f -- \"$2\"\n");
  fs::permissions(tools / "emulator", fs::perms::owner_all);
  machine.dos.setEmulator({(tools / "emulator").string()});
  struct Case {
    const char* name;
    std::vector<testing_support::ScriptKey> keys;  // the right panel opens GAME.TRD first
  } cases[] = {
      {"the emulator erases it", {key(keyEnter), key(keyCtrlEnter)}},
      {"the other panel deletes it", {key(keyEnter), key(keyTab), extended(scanF8), key('y')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(drive / "GAME.TRD", std::string(655360, '\0'));
    std::vector<testing_support::ScriptKey> keys = c.keys;
    keys.push_back(extended(scanF10));
    EXPECT_EQ(run(keys), 0);
    EXPECT_FALSE(fs::exists(drive / "GAME.TRD"));
  }
}

// A Hobeta file of one sector, by its 17-byte header.
std::string hobetaFile(std::string_view name) {
  std::string bytes = testing_support::fileHeader(name, 'C', 32768, 256);
  bytes += std::string{0, 1};
  uint16_t check = testing_support::hobetaCheckValue(bytes);
  bytes += std::string{static_cast<char>(check & 0xFF), static_cast<char>(check >> 8)};
  return bytes + std::string(256, 'h');
}

// Commands that change files the user did not mark: both panels show the files as they
// are now, and each keeps the marks of its rows whose host files are still there.
TEST_F(ProgramTest, AfterAnEmulatorRunOrAPackBothPanelsAreReadAgainAndKeepTheirMarks) {
  testing_support::TempDir tools;
  // The emulator writes to the disk it runs and saves a screen beside it.
  writeFile(tools / "emulator",
            "#!/bin/sh\nprintf 'changed ' | dd of=\"$2\" conv=notrunc status=none\n"
            "head -c 6912 /dev/zero > \"$(dirname -- \"$2\")/NEW.SCR\"\n");
  fs::permissions(tools / "emulator", fs::perms::owner_all);
  machine.dos.setEmulator({(tools / "emulator").string()});
  struct Case {
    const char* name;
    std::vector<testing_support::ScriptKey> keys;  // on the image's row of the right panel
    bool emulated;
  } cases[] = {
      {"the emulator from the image panel", {key(keyEnter), key(keyCtrlEnter), key(keyEsc)}, true},
      {"the emulator from the DOS row", {key(keyCtrlEnter)}, true},
      {"a pack from the DOS row", {extended(scanF6)}, false},
      {"a pack from the image panel", {key(keyEnter), extended(scanF6), key(keyEsc)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows of the root: GAME.TRD, ONE.$B, TWO.$B, and the emulator's NEW.SCR.
    fs::remove(drive / "NEW.SCR");
    writeFile(drive / "GAME.TRD", imageListing({"alpha", "beta"}));
    writeFile(drive / "ONE.$B", hobetaFile("one"));
    writeFile(drive / "TWO.$B", hobetaFile("two"));
    // The left panel marks TWO.$B; the right one marks ONE.$B and goes up to the image.
    std::vector<testing_support::ScriptKey> keys = {key(keyTab),          extended(scanDown), extended(scanDown),
                                                    extended(scanIns),    key(keyTab),        extended(scanDown),
                                                    extended(scanIns),    extended(scanUp),   extended(scanUp)};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    EXPECT_EQ(run(keys), 3);
    ASSERT_GE(script.shots.size(), 3u);
    const Shot& after = script.shots.back();
    if (c.emulated) {
      EXPECT_NE(after.row(6).find("NEW"), std::string::npos) << after.row(6);
      EXPECT_NE(after.row(6).find("NEW", 40), std::string::npos) << after.row(6);
    }
    if (c.emulated && c.keys.size() > 1) {
      const Shot& returned = script.shots[script.shots.size() - 2];
      EXPECT_NE(returned.row(3).find("changed", 40), std::string::npos) << returned.row(3);
      EXPECT_EQ(returned.row(3).find("alpha", 40), std::string::npos) << returned.row(3);
    }
    for (int half : {0, 40})
      EXPECT_NE(after.row(21).substr(half, 40).find("bytes in 1 selected files"), std::string::npos) << half;
    // Each panel kept its own mark, and only that one (0xFB marks a row).
    for (int y = 3; y <= 6; ++y) {
      EXPECT_EQ(after.character(9, y) == 0xFB, y == 5) << after.row(y);   // the left panel's TWO.$B
      EXPECT_EQ(after.character(49, y) == 0xFB, y == 4) << after.row(y);  // the right panel's ONE.$B
    }
  }
}

}  // namespace
