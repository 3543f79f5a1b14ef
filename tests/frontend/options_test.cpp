/*
 * Feeds argument lists to parseOptions and checks the result: the first test reads the options
 * filled in from valid lists, the second compares the exact error text for invalid ones. An empty
 * error means success. The parser looks at the file system, so drive directories in the valid list
 * must exist.
 */
#include "frontend/options.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Options, GoodArguments) {
  std::string tmp = std::filesystem::temp_directory_path().string();
  // Mixes both spellings, a value as the next argument and a value after an equals sign, and a
  // lower-case drive letter that must come out as C.
  frontend::ParsedOptions p = frontend::parseOptions({"--drive", "c:=" + tmp, "--drive=D:=/", "--emulator", "zxemu -x 'a b'",
                                                      "--headless", "--keys", "F10", "--keys-file", "k.txt",
                                                      "--snapshot-dir", "snaps"});
  ASSERT_EQ(p.error, "");
  // Stops the test here on a wrong count, since the lines below index drives[0] and drives[1].
  ASSERT_EQ(p.options.drives.size(), 2u);
  EXPECT_EQ(p.options.drives[0].letter, 'C');
  EXPECT_EQ(p.options.drives[0].directory, tmp);
  EXPECT_EQ(p.options.drives[1].letter, 'D');
  // Blanks split the command and quotes hold a word together without staying in it, so 'a b'
  // arrives as one argument.
  EXPECT_EQ(p.options.emulator, (std::vector<std::string>{"zxemu", "-x", "a b"}));
  EXPECT_TRUE(p.options.headless);
  ASSERT_EQ(p.options.keys.size(), 2u);
  EXPECT_FALSE(p.options.keys[0].isFile);
  EXPECT_TRUE(p.options.keys[1].isFile);
  EXPECT_EQ(p.options.snapshotDir, "snaps");
  // Parsed separately because --window together with --headless is an error.
  EXPECT_TRUE(frontend::parseOptions({"--window"}).options.window);
  EXPECT_TRUE(frontend::parseOptions({"--open-all"}).options.openAll);
  EXPECT_FALSE(frontend::parseOptions({"--window"}).options.openAll);
  EXPECT_TRUE(frontend::parseOptions({"--help"}).options.help);
  EXPECT_TRUE(frontend::parseOptions({"--version"}).options.version);
}

TEST(Options, BadArgumentsGiveOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--frob"}, "unknown option --frob (see --help)"},
      {{"-h"}, "unknown option -h (see --help)"},
      {{"file.trd"}, "unexpected argument file.trd (see --help)"},
      {{"--drive"}, "--drive needs an argument (see --help)"},
      {{"--headless", "--keys"}, "--keys needs an argument (see --help)"},
      {{"--drive", "C:/tmp"}, "--drive wants X:=DIR, not \"C:/tmp\""},
      {{"--drive", "1:=/tmp"}, "--drive wants a drive letter A to Z, not \"1:=/tmp\""},
      {{"--drive", "C:=/no/such/dir/here"}, "--drive C: directory does not exist: /no/such/dir/here"},
      {{"--drive", "C:=/", "--drive", "c:=/"}, "drive C: is given twice"},
      {{"--headless=yes"}, "--headless takes no argument"},
      {{"--keys", "F10"}, "--keys, --keys-file and --snapshot-dir need --headless"},
      {{"--emulator", " "}, "--emulator needs a command"},
      {{"--emulator", "emu 'pentagon"}, "--emulator: a ' quote is not closed: emu 'pentagon"},
      {{"--window", "--headless"}, "--window and --headless exclude each other"},
      {{"--window=1"}, "--window takes no argument"},
      {{"--window", "--keys", "F10"}, "--keys, --keys-file and --snapshot-dir need --headless"},
  };
  // The first argument labels a failure, so every case needs at least one.
  for (const auto& c : cases) EXPECT_EQ(frontend::parseOptions(c.arguments).error, c.error) << c.arguments[0];
}

}  // namespace
