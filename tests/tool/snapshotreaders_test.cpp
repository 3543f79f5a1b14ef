// The screen a snapshot's machine shows: SNA (48K and 128K), SZX (its RAM pages, stored or
// zlib-compressed) and the 128K paging of Z80 snapshots, on small snapshots made here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "containers/identify.h"
#include "containers/sna.h"
#include "containers/snapshot.h"
#include "containers/szx.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t page = 16384;

// The first byte of the screen a container's one file holds.
int screenByte(std::span<const uint8_t> bytes, const Container& c) {
  if (c.result != ReadResult::ok || c.files.size() != 1) return -1;
  return containerFileBytes(bytes, c, c.files[0])[0];
}

// A 48K SNA of the 27-byte header and RAM from 4000h filled with 0x55; a 128K one goes on
// with PC, port 7FFDh and the banks not yet saved, each bank filled with 0x10 + its number
// (the three of the 48K part too: 5, 2, then the one at C000h).
Bytes sna48() {
  Bytes b(27, 0);
  b.resize(27 + 3 * page, 0x55);
  return b;
}
Bytes sna128(uint8_t port) {
  int paged = port & 7;
  Bytes b(27, 0);
  for (int bank : {5, 2, paged}) b.resize(b.size() + page, static_cast<uint8_t>(0x10 + bank));
  b.insert(b.end(), {0, 0x80, port, 0});
  for (int bank = 0; bank < 8; ++bank)
    if (bank != 2 && bank != 5 && bank != paged) b.resize(b.size() + page, static_cast<uint8_t>(0x10 + bank));
  return b;
}

TEST(SnapshotReaders, SnaShowsBank5OrTheShadowScreen) {
  Bytes plain = sna48();
  EXPECT_EQ(guessFormat(plain, plain.size(), "game"), Format::sna);
  EXPECT_EQ(screenByte(plain, readSna(plain)), 0x55);
  struct Case {
    uint8_t port;
    int bank;
  } cases[] = {
      {0x00, 5}, {0x03, 5},  // bank 5 whatever is paged at C000h
      {0x08, 7}, {0x0A, 7},  // the shadow screen, bank 7 saved after the 48K (after 2 is paged: six banks)
      {0x0F, 7},             // bank 7 paged at C000h, saved in the 48K part
      {0x0D, 7},             // bank 5 paged twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.port));
    Bytes snap = sna128(c.port);
    EXPECT_EQ(screenByte(snap, readSna(snap)), 0x10 + c.bank);
  }
  Bytes lying = sna128(0x02);  // bank 2 paged needs six banks after the 48K
  lying.resize(lying.size() - page);
  EXPECT_EQ(readSna(lying).result, ReadResult::damaged);
  Bytes cut = sna48();
  cut.pop_back();
  EXPECT_EQ(readSna(cut).result, ReadResult::damaged);
}

// An SZX of the header, an SPCR chunk with the port value and RAMP chunks of pages 5 and 7
// (0x55 and 0x77), page 7 compressed.
Bytes szx(uint8_t major, uint8_t machine, uint8_t port) {
  Bytes b = {'Z', 'X', 'S', 'T', major, 4, machine, 0};
  auto chunk = [&](const char* id, const Bytes& body) {
    b.insert(b.end(), id, id + 4);
    uint32_t n = static_cast<uint32_t>(body.size());
    b.insert(b.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
    b.insert(b.end(), body.begin(), body.end());
  };
  chunk("CRTR", Bytes(37, 0));
  chunk("SPCR", {7, port, 0, 0, 0, 0, 0, 0});
  Bytes five = {0, 0, 5};
  five.resize(3 + page, 0x55);
  chunk("RAMP", five);
  Bytes seven(page, 0x77), packed(compressBound(page));
  uLongf size = packed.size();
  compress(packed.data(), &size, seven.data(), seven.size());
  packed.resize(size);
  packed.insert(packed.begin(), {1, 0, 7});
  chunk("RAMP", packed);
  return b;
}

TEST(SnapshotReaders, SzxShowsThePageItsMachinePages) {
  struct Case {
    uint8_t machine, port;
    int shown;
  } cases[] = {
      {1, 0x08, 0x55},   // a 48K machine has no shadow screen
      {2, 0x00, 0x55},   // a 128K showing bank 5
      {2, 0x08, 0x77},   // and its shadow screen, from a compressed page
      {7, 0x08, 0x77},   // a Pentagon pages as a 128K
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.machine));
    Bytes snap = szx(1, c.machine, c.port);
    EXPECT_EQ(guessFormat(snap, snap.size(), "x.bin"), Format::szx);
    EXPECT_EQ(screenByte(snap, readSzx(snap)), c.shown);
  }
  Container later = readSzx(szx(2, 2, 0));
  EXPECT_EQ(later.result, ReadResult::unknown);
  EXPECT_EQ(later.problem, "major version 2 is not 1");
  Bytes lying = szx(1, 2, 0x08);
  lying[lying.size() - 5] ^= 0xFF;  // the compressed page's stream broken
  EXPECT_EQ(readSzx(lying).result, ReadResult::damaged);
  Bytes cut = szx(1, 2, 0);
  cut.resize(cut.size() - 10);  // the last chunk past the end
  EXPECT_EQ(readSzx(cut).result, ReadResult::damaged);
}

// A version 3 Z80 of a hardware mode and port 7FFDh value, its pages 8 (bank 5) and 10
// (bank 7) stored whole and filled with their number.
TEST(SnapshotReaders, Z80OfA128KShowsTheBankItsPagingSelects) {
  struct Case {
    int extra;
    uint8_t mode, port;
    int shown;
  } cases[] = {
      {54, 4, 0x08, 10}, {54, 4, 0x00, 8}, {23, 3, 0x08, 10},  // 128K in versions 3 and 2
      {54, 3, 0x08, 8},  {54, 0, 0x08, 8},                    // 48K machines keep 4000h
      {54, 9, 0x18, 10},                                       // a Pentagon
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.extra) + " " + std::to_string(c.mode));
    Bytes snap(30, 0);
    snap.insert(snap.end(), {uint8_t(c.extra), 0, 0, 0, c.mode, c.port});
    snap.resize(32 + c.extra, 0);
    for (uint8_t p : {8, 10}) {
      snap.insert(snap.end(), {0xFF, 0xFF, p});
      snap.resize(snap.size() + page, p);
    }
    EXPECT_EQ(screenByte(snap, readZ80Screen(snap)), c.shown);
  }
}

}  // namespace
