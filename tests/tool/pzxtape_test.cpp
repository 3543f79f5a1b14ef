// PZX tapes: their DATA blocks as tape files, as a TAP's blocks are, with the header's
// texts and browse points as notes, and blocks that cannot be followed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/pzx.h"
#include "containers/tap.h"
#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

void block(Bytes& pzx, const char* tag, const Bytes& body) {
  pzx.insert(pzx.end(), tag, tag + 4);
  uint32_t n = static_cast<uint32_t>(body.size());
  pzx.insert(pzx.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
  pzx.insert(pzx.end(), body.begin(), body.end());
}

// A DATA block of a TAP block's bytes (flag, payload, check), with the ROM's bit pulses.
Bytes dataBody(const Bytes& tapBlock) {
  uint32_t bits = static_cast<uint32_t>(tapBlock.size() * 8);
  Bytes body = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24 | 0x80), 0xB1, 0x03, 2, 2,
                0x57, 0x03, 0x57, 0x03, 0xAE, 0x06, 0xAE, 0x06};
  body.insert(body.end(), tapBlock.begin(), tapBlock.end());
  return body;
}

// The tape of one 5-byte code file as a TAP, and as a PZX of a header of the major version,
// pulses, the two DATA blocks with a pause and a browse point between them.
Bytes codeTap() {
  Bytes tap = writeTap({TapeFile{"code      ", 3, 32768, 32768, {1, 2, 3, 4, 5}}});
  return tap;
}
Bytes codePzx(uint8_t major) {
  Bytes tap = codeTap();
  Bytes pzx;
  block(pzx, "PZXT", {major, 0, 'G', 'a', 'm', 'e', 0, 'A', 'u', 't', 'h', 'o', 'r', 0, 'S', 'o', 'm', 'e', 'o', 'n', 'e', 0});
  block(pzx, "PULS", {0x78, 0x9F, 0x9B, 0x02});
  block(pzx, "DATA", dataBody(Bytes(tap.begin() + 2, tap.begin() + 21)));
  block(pzx, "PAUS", {0xE8, 0x03, 0, 0});
  block(pzx, "BRWS", {'L', 'e', 'v', 'e', 'l', ' ', '1', 0});
  block(pzx, "DATA", dataBody(Bytes(tap.begin() + 23, tap.end())));
  return pzx;
}

TEST(PzxTape, DataBlocksAreTapeFiles) {
  ToolDir dir;
  writeFile(dir / "game.pzx", text(codePzx(1)));
  Container read = readPzx(codePzx(1));
  ASSERT_EQ(read.result, ReadResult::ok) << read.problem;
  EXPECT_EQ(read.notes, (std::vector<std::string>{"Title: Game", "Author: Someone", "Level 1"}));
  ToolResult listed = dir.run({"ls", "-l", "game.pzx"});
  EXPECT_NE(listed.out.find("code.C       C  32768     5"), std::string::npos) << listed.out;
  ASSERT_EQ(dir.run({"get", "game.pzx", "--as", "raw", "-o", "."}).exitCode, 0);
  EXPECT_EQ(readFile(dir / "code.C"), std::string("\1\2\3\4\5"));
  ASSERT_EQ(dir.run({"convert", "game.pzx", "game.tap"}).exitCode, 0);
  EXPECT_EQ(readFile(dir / "game.tap"), text(codeTap()));
}

TEST(PzxTape, BlocksThatCannotBeFollowed) {
  Bytes later = codePzx(2);
  EXPECT_EQ(readPzx(later).result, ReadResult::unknown);
  Bytes cut = codePzx(1);
  cut.resize(cut.size() - 3);
  EXPECT_EQ(readPzx(cut).result, ReadResult::damaged);
  Bytes lying = codePzx(1);
  lying[lying.size() - 7 - 16] = 0xFF;  // the last DATA block's bit count: far more than it holds
  EXPECT_EQ(readPzx(lying).result, ReadResult::damaged);
}

}  // namespace
