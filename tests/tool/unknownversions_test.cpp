// A file of a known kind in a major version this tool does not know is unknown, with the
// reason, not damaged.
#include <gtest/gtest.h>

#include <string>

#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::writeFile;

TEST(UnknownVersions, AreUnknownWithTheReason) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"later.tzx", std::string("ZXTape!\x1A\x02\x00", 10)},
      {"later.szx", std::string("ZXST\x02\x00\x02\x00", 8)},
      {"later.pzx", std::string("PZXT\x02\x00\x00\x00\x02\x00", 10)},
      {"later.udi", std::string("UDI!\x10\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20)},
  };
  ToolDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir / c.name, c.bytes);
    ToolResult r = dir.run({"identify", c.name, "--json"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("\"status\":\"unknown\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("version 2 is not"), std::string::npos) << r.out;
  }
}

}  // namespace
