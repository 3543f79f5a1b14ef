// The fast sort against a direct exchange sort written from the rule, over many random
// lists: few kinds, extensions and names so that ties, ".." rows beside names below it,
// "." and bytes above 7Fh all occur often.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dospanel/dospaneltest.h"
#include "doslist/sort.h"

namespace dospanel_test {
namespace {

int compareBytes(std::string_view a, std::string_view b) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    unsigned ca = static_cast<unsigned char>(a[k]), cb = static_cast<unsigned char>(b[k]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Row i must follow row j.
bool follows(const DosEntry& i, const DosEntry& j) {
  if (i.kind > j.kind) return true;
  if (i.kind != j.kind) return false;
  int extension = compareBytes(i.extension.view(), j.extension.view());
  if (extension != 0) return extension > 0;
  return i.name.view() != j.name.view() && i.name.view() != ".." && compareBytes(i.name.view(), j.name.view()) > 0;
}

void exchangeSort(std::vector<DosEntry>& rows) {
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j)
      if (follows(rows[i], rows[j])) std::swap(rows[i], rows[j]);
}

DosEntry row(uint8_t kind, std::string_view extension, std::string_view name, int32_t size) {
  DosEntry entry{};
  entry.kind = kind;
  entry.extension.assign(extension);
  entry.name.assign(name);
  entry.size = size;
  return entry;
}

class SortTest : public DosPanelTest {
 protected:
  // Sorts the rows in the panel; true when the order (and every field) equals the reference.
  bool sortsLikeExchange(std::vector<DosEntry> rows) {
    panel.dosCount = static_cast<uint16_t>(rows.size());
    for (size_t k = 0; k < rows.size(); ++k) panel.dosEntries[k] = rows[k];
    sortDosEntries(panel);
    exchangeSort(rows);
    return rows.empty() || std::memcmp(rows.data(), panel.dosEntries, rows.size() * sizeof(DosEntry)) == 0;
  }
};

TEST_F(SortTest, RandomListsSortAsTheExchangeSortDoes) {
  const std::vector<std::string> extensions = {"", "$B", "$C", "TAP", "B", "\x80"};
  const std::vector<std::string> names = {"..", "..", ".", "!TOOLS", "!A", "#", "A", "AB", "Z", "GAME", "\xE9X", ""};
  const std::string alphabet = "!.AB\x90";
  std::mt19937 random(12345);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int list = 0; list < 20000; ++list) {
    int length = pick(41);
    int kinds = 1 + pick(7);  // few kinds make long groups
    std::vector<DosEntry> rows;
    for (int k = 0; k < length; ++k) {
      std::string name;
      if (pick(3) == 0)
        for (int c = 1 + pick(3); c > 0; --c) name.push_back(alphabet[pick(static_cast<int>(alphabet.size()))]);
      else
        name = names[pick(static_cast<int>(names.size()))];
      rows.push_back(row(static_cast<uint8_t>(pick(kinds)), extensions[pick(static_cast<int>(extensions.size()))],
                         name, pick(1000)));
    }
    ASSERT_TRUE(sortsLikeExchange(rows)) << "list " << list;
  }
}

TEST_F(SortTest, FullDirectoriesSortAsTheExchangeSortDoes) {
  // As a search delivers them: ".." first, then the rest in name order, kinds mixed; once
  // with a subdirectory named below "..".
  std::mt19937 random(7);
  for (bool lowName : {false, true}) {
    std::vector<DosEntry> rows = {row(Subdir, "", "..", 0)};
    if (lowName) rows.push_back(row(Subdir, "", "!TOOLS", 0));
    const char* extensions[7] = {"", "TRD", "$B", "TAP", "SPC", "SCR", "Z80"};
    while (rows.size() < maxDosEntries) {
      uint8_t kind = static_cast<uint8_t>(random() % 7);
      char name[9];
      std::snprintf(name, sizeof name, "G%05zu", rows.size());
      rows.push_back(row(kind, extensions[kind], name, static_cast<int32_t>(random() % 70000)));
    }
    std::shuffle(rows.begin() + (lowName ? 2 : 1), rows.end(), random);
    EXPECT_TRUE(sortsLikeExchange(rows)) << lowName;
  }
}

TEST_F(SortTest, ParentStaysFirstAndGroupsFollowKindThenExtension) {
  std::vector<DosEntry> rows = {row(Subdir, "", "..", 0),    row(Hobeta, "$C", "A", 100), row(Subdir, "", "GAMES", 0),
                                row(Hobeta, "$B", "Z", 100), row(Subdir, "", "!TOOLS", 0), row(DiskImage, "TRD", "B", 1)};
  panel.dosCount = static_cast<uint16_t>(rows.size());
  for (size_t k = 0; k < rows.size(); ++k) panel.dosEntries[k] = rows[k];
  sortDosEntries(panel);
  std::vector<std::string> order;
  for (uint16_t i = 1; i <= panel.dosCount; ++i) order.push_back(std::string(panel.dosRow(i).name.view()));
  EXPECT_EQ(order, (std::vector<std::string>{"..", "!TOOLS", "GAMES", "B", "Z", "A"}));
}

}  // namespace
}  // namespace dospanel_test
