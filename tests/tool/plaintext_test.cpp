// basic and hex for a pipe or a terminal: --plain, the default encoding, the Spectrum's own
// characters in UTF-8.
#include <gtest/gtest.h>

#include "support/testmachine.h"
#include "tool/toolrun.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::runProcess;
using testing_support::writeFile;

// 10 PRINT "`", 7Fh, "^" : the pound, copyright and up-arrow signs of the Spectrum.
const std::string symbols("\x00\x0A\x07\x00\xF5\x22\x60\x7F\x5E\x22\x0D", 11);

// The tool run in a terminal of its own, with the locale the environment words give.
std::string inTerminal(const ToolDir& dir, const std::string& locale, const std::string& arguments) {
  std::string command = "env -u LC_ALL -u LC_CTYPE LANG=" + locale + " '" VELMORA_TOOL_BINARY "' " + arguments;
  runProcess({"/usr/bin/script", "-qec", command, "/dev/null"}, dir.path(), "/dev/null", dir / "tty.out", dir / "tty.err", 20);
  return readFile(dir / "tty.out");
}

TEST(ToolPlain, BasicLinesAloneInEitherEncoding) {
  ToolDir dir;
  writeFile(dir / "sym.B", symbols);
  ToolResult framed = dir.run({"basic", "sym.B"});
  ToolResult plain = dir.run({"basic", "sym.B", "--plain"});
  ToolResult utf8 = dir.run({"basic", "sym.B", "--plain", "--encoding", "utf8"});
  ToolResult framedUtf8 = dir.run({"basic", "sym.B", "--encoding", "utf8"});
  // Not a terminal: the viewer's export, byte for byte, its Spectrum bytes as they are.
  const std::string line = "    10  PRINT \"\x60\x7F\x5E\"";
  EXPECT_EQ(plain.out, line + "\r\n");
  EXPECT_NE(framed.out.find("\r\n" + line + "\r\n; Listed by"), std::string::npos) << framed.out;
  EXPECT_EQ(utf8.out, "    10  PRINT \"\u00A3\u00A9\u2191\"\n");
  // The banner keeps the screen's characters; only the program's text is the Spectrum's.
  EXPECT_EQ(framedUtf8.out.rfind(";\u2591\u2592\u2593\u2588 Velmora", 0), 0u);
  EXPECT_NE(framedUtf8.out.find("\n    10  PRINT \"\u00A3\u00A9\u2191\"\n; Listed by"), std::string::npos);
}

TEST(ToolPlain, Utf8IsTheDefaultOnlyOnAUtf8Terminal) {
  ToolDir dir;
  writeFile(dir / "sym.B", symbols);
  // script turns the LF the tool writes into CR LF on the way out of the terminal.
  EXPECT_EQ(inTerminal(dir, "C.UTF-8", "basic --plain sym.B"), "    10  PRINT \"\u00A3\u00A9\u2191\"\r\n");
  EXPECT_EQ(inTerminal(dir, "C", "basic --plain sym.B"), "    10  PRINT \"\x60\x7F\x5E\"\r\r\n");
  // A file named by -o gets the export, whatever the terminal.
  inTerminal(dir, "C.UTF-8", "basic --plain sym.B -o out.zxb");
  EXPECT_EQ(readFile(dir / "out.zxb"), "    10  PRINT \"\x60\x7F\x5E\"\r\n");
}

TEST(ToolPlain, HexRowsAloneInAscii) {
  ToolDir dir;
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes.push_back(static_cast<char>(0x2E + i * 7));
  writeFile(dir / "d.C", bytes);
  ToolResult r = dir.run({"hex", "d.C", "--plain"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "8000  2E 35 3C 43 4A 51 58 5F 66 6D 74 7B 82 89 90 97  .5<CJQX_fmt{....\n"
            "8010  9E A5 AC B3                                      ....\n");
}

}  // namespace
