// Our lister against a peer: the listbasic tool's listings of the BASIC programs on the
// tapes among the fixtures, line by line and token by token. Ignored, as known differences
// of the two listers: blanks around keywords; listbasic's escapes for block graphics,
// user-defined graphics and the (c) sign; its 128K keywords for codes 163 and 164 (we pass
// those bytes through); its spellings ">=" (we write "=>") and "ACS" (we write "ASC") of
// codes 200 and 182, and its blank in "OPEN #" and "CLOSE #". Where listbasic stops early
// (a line number of 16384 or more, a read past the block) we compare up to there.
// Both take each line where the previous line's length field says, so a line whose
// hidden number bytes run past its body puts no later line out of step. The programs of
// the disk images are handed to listbasic as tapes of one program each.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "viewers/basicviewer.h"
#include "viewertest.h"
#include "support/testnames.h"
#include "support/zximages.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

// The BASIC programs on a tape: the data block after each program header, and the program
// length of that header (the variables follow it).
struct TapeProgram {
  std::string bytes;
  uint16_t programLength = 0;
};

std::vector<TapeProgram> tapePrograms(const std::string& tape) {
  std::vector<TapeProgram> programs;
  bool programHeader = false;
  uint16_t programLength = 0;
  for (size_t at = 0; at + 2 <= tape.size();) {
    size_t length = static_cast<uint8_t>(tape[at]) | static_cast<uint8_t>(tape[at + 1]) << 8;
    std::string block = tape.substr(at + 2, length);
    at += 2 + length;
    if (block.size() < 2) continue;
    uint8_t flag = static_cast<uint8_t>(block[0]);
    if (flag == 0x00 && block.size() == 19) {
      programHeader = block[1] == 0;
      programLength = static_cast<uint16_t>(static_cast<uint8_t>(block[16]) | static_cast<uint8_t>(block[17]) << 8);
      continue;
    }
    if (flag == 0xFF && programHeader) programs.push_back({block.substr(1, block.size() - 2), programLength});
    programHeader = false;
  }
  return programs;
}

// The program's lines as the viewer's listing file holds them, without its two comment lines.
void listProgram(const TapeProgram& program, std::vector<std::string>& lines) {
  std::vector<uint8_t> buffer(dataBufferSize, 0);
  std::copy_n(program.bytes.begin(), std::min<size_t>(program.bytes.size(), dataBufferSize), buffer.begin());
  LoadedFile file{{}, buffer.data(), 0};
  file.header.length = program.programLength;
  std::vector<std::string> listing = basicListingLines(file);
  lines.insert(lines.end(), listing.begin() + 1, listing.end() - 1);
}

// A BASIC program of a disk image, from its 13-byte catalogue header and its sectors: its
// bytes up to the header's length.
void addDiskProgram(std::string_view header, std::string_view sectors, std::vector<TapeProgram>& programs) {
  if (header[0] == '\x01' || header[8] != 'B') return;
  auto length = static_cast<uint16_t>(static_cast<uint8_t>(header[11]) | static_cast<uint8_t>(header[12]) << 8);
  programs.push_back({std::string(sectors.substr(0, length)), length});
}

std::vector<TapeProgram> trdPrograms(const std::string& image) {
  std::vector<TapeProgram> programs;
  for (const auto& record : testing_support::catalogueOf(image))
    addDiskProgram(record.header, testing_support::recordData(image, record), programs);
  return programs;
}

// An SCL file: "SINCLAIR", the file count, 14 bytes a file (its header and sector count),
// then every file's sectors in order.
std::vector<TapeProgram> sclPrograms(const std::string& scl) {
  std::vector<TapeProgram> programs;
  size_t count = static_cast<uint8_t>(scl.at(8));
  size_t data = 9 + 14 * count;
  for (size_t i = 0; i < count; ++i) {
    std::string_view header = std::string_view(scl).substr(9 + 14 * i, 13);
    size_t size = static_cast<uint8_t>(scl.at(9 + 14 * i + 13)) * 256u;
    addDiskProgram(header, std::string_view(scl).substr(data, size), programs);
    data += size;
  }
  return programs;
}

// A tape of one program: its header block and its data block.
std::string tapeOf(const TapeProgram& program) {
  auto block = [](std::string body) {
    uint8_t check = 0;
    for (char c : body) check ^= static_cast<uint8_t>(c);
    body += static_cast<char>(check);
    return std::string{static_cast<char>(body.size() & 0xFF), static_cast<char>(body.size() >> 8)} + body;
  };
  auto word = [](size_t value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)}; };
  std::string header = std::string(2, '\0') + "program   " + word(program.bytes.size()) + word(0x8000) +
                       word(program.programLength);
  return block(header) + block("\xFF" + program.bytes);
}

// listbasic's escapes back to the program's bytes: "\\", "\*" for the (c) sign, "\a" to "\u"
// for user-defined graphics, and a backslash with two of " '.:" for a block graphic (its
// left and right halves: blank, top, bottom, both).
std::string unescape(const std::string& text) {
  auto half = [](char c, int top, int bottom) {
    return (c == '\'' || c == ':' ? top : 0) + (c == '.' || c == ':' ? bottom : 0);
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    char next = text[i + 1];
    if (next == '\\') {
      out += '\\';
      i += 1;
    } else if (next == '*') {
      out += '\x7F';
      i += 1;
    } else if (next >= 'a' && next <= 'u') {
      out += static_cast<char>(144 + next - 'a');
      i += 1;
    } else if (i + 2 < text.size()) {
      out += static_cast<char>(128 + half(next, 2, 8) + half(text[i + 2], 1, 4));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Our keyword spellings that listbasic writes otherwise (ours always stand between blanks).
std::string inPeerWords(std::string text) {
  const std::pair<std::string, std::string> words[] = {{" => ", " >= "},         {" ASC ", " ACS "},
                                                       {" OPEN# ", " OPEN # "},   {" CLOSE# ", " CLOSE # "},
                                                       {"\xA3", " SPECTRUM "}, {"\xA4", " PLAY "}};
  for (const auto& [ours, peers] : words)
    for (size_t at = 0; (at = text.find(ours, at)) != std::string::npos; at += peers.size())
      text.replace(at, ours.size(), peers);
  return text;
}

// Drops the blanks that touch a keyword, so that only keywords, characters and the other
// blanks are compared.
std::string withoutKeywordBlanks(const std::string& text) {
  static const std::vector<std::string> keywords = [] {
    std::vector<std::string> k = {
        "RND",     "INKEY$",   "PI",     "FN",     "POINT",   "SCREEN$",   "ATTR",   "AT",     "TAB",
        "VAL$",    "CODE",     "VAL",    "LEN",    "SIN",     "COS",       "TAN",    "ASN",    "ACS",
        "ATN",     "LN",       "EXP",    "INT",    "SQR",     "SGN",       "ABS",    "PEEK",   "IN",
        "USR",     "STR$",     "CHR$",   "NOT",    "BIN",     "OR",        "AND",    "<=",     ">=",
        "<>",      "LINE",     "THEN",   "TO",     "STEP",    "DEF FN",    "CAT",    "FORMAT", "MOVE",
        "ERASE",   "OPEN #",   "CLOSE #", "MERGE", "VERIFY",  "BEEP",      "CIRCLE", "INK",    "PAPER",
        "FLASH",   "BRIGHT",   "INVERSE", "OVER",  "OUT",     "LPRINT",    "LLIST",  "STOP",   "READ",
        "DATA",    "RESTORE",  "NEW",    "BORDER", "CONTINUE", "DIM",      "REM",    "FOR",    "GO TO",
        "GO SUB",  "INPUT",    "LOAD",   "LIST",   "LET",     "PAUSE",     "NEXT",   "POKE",   "PRINT",
        "PLOT",    "RUN",      "SAVE",   "RANDOMIZE", "IF",   "CLS",       "DRAW",   "CLEAR",  "RETURN",
        "COPY",    "SPECTRUM", "PLAY"};
    std::sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return k;
  }();
  std::vector<bool> drop(text.size(), false);
  for (size_t at = 0; at < text.size();) {
    auto match = std::find_if(keywords.begin(), keywords.end(),
                              [&](const std::string& k) { return text.compare(at, k.size(), k) == 0; });
    if (match == keywords.end()) {
      ++at;
      continue;
    }
    for (size_t before = at; before > 0 && text[before - 1] == ' '; --before) drop[before - 1] = true;
    at += match->size();
    for (size_t after = at; after < text.size() && text[after] == ' '; ++after) drop[after] = true;
  }
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!drop[i]) out += text[i];
  return out;
}

std::vector<std::string> splitLines(const std::string& text, bool& lastComplete) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lastComplete = start == text.size();
  if (!lastComplete) lines.push_back(text.substr(start));
  return lines;
}

std::string runListbasic(const fs::path& tape) {
  std::string command = "listbasic '" + tape.string() + "' 2>/dev/null";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  pclose(pipe);
  return output;
}

bool haveListbasic() { return std::system("command -v listbasic >/dev/null 2>&1") == 0; }

// Our lines against listbasic's output, with the known differences left out.
void expectPeerListing(const std::string& reference, const std::vector<std::string>& ours) {
  bool lastComplete = true;
  std::vector<std::string> peer = splitLines(reference, lastComplete);
  ASSERT_GE(ours.size(), peer.size());
  for (size_t i = 0; i < peer.size(); ++i) {
    const std::string& theirs = peer[i];
    ASSERT_GE(theirs.size(), 5u);
    ASSERT_GE(ours[i].size(), 7u);
    EXPECT_EQ(std::stoi(ours[i].substr(0, 7)), std::stoi(theirs.substr(0, 5))) << "line " << i + 1;
    std::string our = withoutKeywordBlanks(inPeerWords(ours[i].substr(7)));
    std::string their = withoutKeywordBlanks(unescape(theirs.substr(5)));
    bool cut = ours[i].size() == 255;  // we cut a line text there
    bool stopped = i + 1 == peer.size() && !lastComplete;
    if (cut) {
      // The cut may fall inside a keyword; compare what comes before it.
      our = our.substr(0, our.size() > 10 ? our.size() - 10 : 0);
      EXPECT_EQ(their.substr(0, our.size()), our) << "line " << i + 1;
    } else if (stopped) {
      EXPECT_EQ(our.substr(0, their.size()), their) << "line " << i + 1;
    } else {
      EXPECT_EQ(our, their) << "line " << i + 1 << "\n ours:   " << ours[i] << "\n theirs: " << theirs;
    }
  }
}

class ListbasicPeerTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ListbasicPeerTest, ListsAsThePeerDoes) {
  REQUIRE_FIXTURES();
  testing_support::TempDir temp;
  fs::path tape = testing_support::copyFixture("tap/" + GetParam(), temp.path());
  std::string reference = readFile(testing_support::fixturesDir() / "tap" / (GetParam() + ".listbasic.txt"));
  if (haveListbasic()) {
    EXPECT_EQ(runListbasic(tape), reference) << "listbasic itself differs from the stored listing";
  }
  std::vector<std::string> ours;
  for (const TapeProgram& program : tapePrograms(readFile(tape))) listProgram(program, ours);
  expectPeerListing(reference, ours);
}

// Programs whose lines end inside hidden number bytes, or have bodies of length 0.
TEST(ListbasicPeerDisks, ListsAsThePeerDoes) {
  REQUIRE_FIXTURES();
  if (!haveListbasic()) GTEST_SKIP() << "no listbasic";
  const std::pair<const char*, std::vector<TapeProgram> (*)(const std::string&)> images[] = {
      {"trd/BQ.TRD", trdPrograms}, {"scl/pang16c.scl", sclPrograms}};
  for (const auto& [image, programsOf] : images) {
    SCOPED_TRACE(image);
    testing_support::TempDir temp;
    std::vector<TapeProgram> programs = programsOf(readFile(testing_support::copyFixture(image, temp.path())));
    ASSERT_FALSE(programs.empty());
    for (size_t i = 0; i < programs.size(); ++i) {
      fs::path tape = temp.path() / ("program" + std::to_string(i) + ".tap");
      testing_support::writeFile(tape, tapeOf(programs[i]));
      std::vector<std::string> ours;
      listProgram(programs[i], ours);
      expectPeerListing(runListbasic(tape), ours);
    }
  }
}

std::vector<std::string> tapesWithListings() {
  // Without the folder, one case that is skipped, saying so.
  if (!testing_support::haveFixtures()) return {"fixtures"};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(testing_support::fixturesDir() / "tap"))
    if (entry.path().extension() == ".tap" || entry.path().extension() == ".TAP")
      if (fs::exists(entry.path().string() + ".listbasic.txt")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Tapes, ListbasicPeerTest, ::testing::ValuesIn(tapesWithListings()), [](const auto& info) {
  return testing_support::testNameOf(info.param);
});

}  // namespace
