// The terminal's answers to the picture query: kitty's graphics reply, the device
// attributes with or without sixel, keys typed in between, and answers cut short.
#include "frontend/terminal/terminalquery.h"

#include <gtest/gtest.h>

namespace {

using frontend::PictureMode;

TEST(TerminalQuery, TheAnswersNameTheImageProtocol) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
    std::optional<PictureMode> mode;
    std::string other;
  } cases[] = {
      {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", true, PictureMode::sixel, ""},
      {"plain xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, std::nullopt, ""},
      {"4 only as the class", "\x1b[?4;6c", true, std::nullopt, ""},
      {"44 is not 4", "\x1b[?62;44c", true, std::nullopt, ""},
      {"4 last", "\x1b[?62;1;4c", true, PictureMode::sixel, ""},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, PictureMode::kitty, ""},
      {"a graphics error is no image", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;22c", true, std::nullopt, ""},
      {"keys typed meanwhile are kept", "ab\x1b[?62;4c\r", true, PictureMode::sixel, "ab\r"},
      {"an arrow key is not an answer", "\x1b[A", false, std::nullopt, "\x1b[A"},
      {"no answer", "", false, std::nullopt, ""},
      {"cut off", "\x1b[?62;4", false, std::nullopt, "\x1b[?62;4"},
  };
  for (const Case& c : cases) {
    frontend::QueryReplies r = frontend::parseQueryReplies(c.bytes);
    EXPECT_EQ(r.complete, c.complete) << c.name;
    EXPECT_EQ(frontend::pictureModeFromReplies(r), c.mode) << c.name;
    EXPECT_EQ(r.other, c.other) << c.name;
  }
}

TEST(TerminalQuery, AsksWithTheKittyQueryBeforeTheDeviceAttributes) {
  std::string_view q = frontend::pictureQuery;
  EXPECT_EQ(q.substr(0, 3), "\x1b_G");
  EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c") << "DA1 last: every terminal answers it, closing the exchange";
}

}  // namespace
