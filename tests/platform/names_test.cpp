/*
 * Checks the rules that tie host file names to DOS names. Short names are tested in two ways:
 * worked out for a whole directory at once by shortNames, and kept by a ShortNameTable while files
 * come and go. The remaining tests take single path components: their normal form, the name a new
 * file would get, and wildcard matching.
 */
#include "platform/dos/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::dos::matchesPattern;
using platform::dos::newFileName;
using platform::dos::normalComponent;
using platform::dos::ShortNameTable;
using platform::dos::shortNames;

// Order counts because alias numbers are dealt out in it. It is byte order, so capitals come
// before small letters and UTF-8 bytes after both.
struct DirectoryCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> hostToDos;  // in host-name order
};

class ShortNames : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(ShortNames, EachDirectoryMapsAsListed) {
  std::vector<std::string> hosts;
  std::vector<std::string> expected;
  for (auto& [host, dos] : GetParam().hostToDos) {
    hosts.push_back(host);
    expected.push_back(dos);
  }
  // A case listed out of order stops here, before it can show up as a puzzling difference in
  // numbers.
  ASSERT_TRUE(std::is_sorted(hosts.begin(), hosts.end())) << "the case must list host names in order";
  EXPECT_EQ(shortNames(hosts), expected);
}

// Eleven names with one prefix: from ~10 on the prefix gives up a character.
std::vector<std::pair<std::string, std::string>> numberedPast9() {
  std::vector<std::pair<std::string, std::string>> out;
  // The leading zero keeps longname02 ahead of longname10 in byte order.
  for (int i = 1; i <= 11; ++i) {
    std::string host = "longname" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tap";
    // The part before the dot stays at eight characters: LONGNA~9 is six and two, LONGN~10 five
    // and three.
    out.emplace_back(host, (i < 10 ? "LONGNA~" : "LONGN~") + std::to_string(i) + ".TAP");
  }
  return out;
}

// Names already valid in 8.3 form are settled before aliases: "GAME ON.trd" sorts first, yet gets
// ~2 because GAMEON~1.TRD belongs to a real file. The last dot starts the extension, so
// archive.tar.gz becomes ARCHIV~1.GZ, and a name with no usable character gets "_" as its prefix.
// Tests are named by index since GoogleTest allows no blanks in test names.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortNames,
    ::testing::Values(
        DirectoryCase{"valid 8.3 names in capitals", {{"$b.$c", "$B.$C"}, {"ELITE.TRD", "ELITE.TRD"}, {"a", "A"},
                                                       {"boot____.$B", "BOOT____.$B"}, {"game.tap", "GAME.TAP"}}},
        DirectoryCase{"names differing only in case: the first keeps the name",
                      {{"README.TXT", "README.TXT"}, {"Readme.Txt", "README~1.TXT"}, {"readme.txt", "README~2.TXT"}}},
        DirectoryCase{"long names and blanks, numbered in host order",
                      {{"Long File Name 2.trd", "LONGFI~1.TRD"}, {"Long File Name.trd", "LONGFI~2.TRD"},
                       {"my game.tap", "MYGAME~1.TAP"}}},
        DirectoryCase{"leading dots and long extensions",
                      {{"...", "_~1"}, {".config.yml", "CONFIG~1.YML"}, {".hidden", "HIDDEN~1"},
                       {"archive.tar.gz", "ARCHIV~1.GZ"}, {"picture.jpeg", "PICTUR~1.JPE"}}},
        DirectoryCase{"an alias never takes a name another file shows",
                      {{"GAME ON.trd", "GAMEON~2.TRD"}, {"GAMEON~1.TRD", "GAMEON~1.TRD"}}},
        DirectoryCase{"UTF-8, ESC and control bytes are left out",
                      {{"\x1b[31mred.tap", "31MRED~1.TAP"}, {"a\nb.trd", "AB~1.TRD"}, {"a+b=c.scr", "ABC~1.SCR"},
                       {"\xc3\x89lite.trd", "LITE~1.TRD"}, {"\xe6\x97\xa5\xe6\x9c\xac.tap", "_~1.TAP"}}},
        DirectoryCase{"a dot with no extension and a 255-byte name",
                      {{"NAME.", "NAME~1"}, {std::string(251, 'x') + ".trd", "XXXXXX~1.TRD"}}},
        DirectoryCase{"numbers of two digits shorten the prefix", numberedPast9()}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return "case" + std::to_string(info.index); });

// Numbers count per prefix, so ALPHAB and ALPHAG both start at ~1, while alpha.trd fits and needs
// no alias.
TEST(ShortNames, AliasesStayTheSameWhileTheDirectoryIsUnchanged) {
  std::vector<std::string> hosts = {"Alpha Beta.trd", "Alpha Gamma.trd", "alpha.trd"};
  EXPECT_EQ(shortNames(hosts), shortNames(hosts));
  EXPECT_EQ(shortNames(hosts), (std::vector<std::string>{"ALPHAB~1.TRD", "ALPHAG~1.TRD", "ALPHA.TRD"}));
}

// Names over the life of a directory: a file keeps the name it was given while others come
// and go, an alias once given is never given to another file, and a file's own 8.3 name
// is free again when that file goes.
TEST(ShortNameTable, NamesStayWithTheirFilesAndAliasesAreNeverGivenTwice) {
  // The second list gives each file an id, which owner returns for its DOS name.
  ShortNameTable table;
  EXPECT_EQ(table.add({"Elite (1984).trd", "Elite (1985).trd", "GAME.TRD", "game.trd"}, {0, 1, 2, 3}),
            (std::vector<std::string>{"ELITE(~1.TRD", "ELITE(~2.TRD", "GAME.TRD", "GAME~1.TRD"}));
  table.remove("ELITE(~1.TRD");
  table.remove("GAME.TRD");
  EXPECT_EQ(table.owner("ELITE(~1.TRD"), ShortNameTable::noOwner);
  EXPECT_EQ(table.owner("ELITE(~2.TRD"), 1u);
  EXPECT_EQ(table.owner("GAME~1.TRD"), 3u);
  // "Elite (1983).trd" gets ~3 although ~1 has no owner now; GAME.TRD was a file's own name, so
  // file 5 may take it.
  EXPECT_EQ(table.add({"Elite (1983).trd", "GAME.TRD"}, {4, 5}), (std::vector<std::string>{"ELITE(~3.TRD", "GAME.TRD"}));
  EXPECT_EQ(table.owner("GAME.TRD"), 5u);
  EXPECT_EQ(table.owner("ELITE(~3.TRD"), 4u);
}

// The normal form is in capitals and loses a trailing dot and blanks at the end of either part,
// but is not cut to 8.3: toolongname.txt stays whole. The name for a new file keeps its letter
// case and is empty where the component does not fit 8.3.
TEST(DosComponents, NormalFormAndNewFileNames) {
  struct Case {
    const char* component;
    const char* normal;
    const char* newName;  // "" when the program may not create it
  };
  const Case cases[] = {
      {"readme.", "README", "readme"},          {"Velmora!.Swp", "VELMORA!.SWP", "Velmora!.Swp"},
      {"name____.$ ", "NAME____.$", "name____.$"}, {"game .tap", "GAME.TAP", "game.tap"},
      {"..", "..", ""},                          {"long name.txt", "LONG NAME.TXT", ""},
      {"toolongname.txt", "TOOLONGNAME.TXT", ""}, {"a.b.c", "A.B.C", ""},
      {"*.trd", "*.TRD", ""},                    {"caf\xc3\xa9.txt", "CAF\xc3\xa9.TXT", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalComponent(c.component), c.normal) << c.component;
    EXPECT_EQ(newFileName(c.component), c.newName) << c.component;
  }
}

TEST(DosComponents, WildcardsMatchThePaddedForms) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "GAME.TRD", true},  {"*.*", "README", true},     {"*.*", ".", true},
      {"*.*", "..", true},        {"*.TRD", "GAME.TRD", true}, {"*.trd", "GAME.TRD", true},
      {"*.TRD", "GAME.TAP", false}, {"*", "README", true},     {"*", "GAME.TRD", false},
      {"GAME?.TAP", "GAME1.TAP", true}, {"GAME?.TAP", "GAME.TAP", true}, {"GAME?.TAP", "GAMES1.TAP", false},
      {"G*.T*", "GAME.TAP", true}, {"*.TRD", ".", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
