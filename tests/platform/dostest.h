#pragma once
// A Dos with C: on a fresh temporary directory and C:\D as the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "support/testmachine.h"

namespace dostest {

namespace fs = std::filesystem;
namespace dos = platform::dos;

class DosTest : public ::testing::Test {
 protected:
  DosTest() {
    fs::create_directory(dir());
    dosServices.mount('C', drive.path(), dos::HostDriveKind::fixed);
    dosServices.setCurrentFromHost(dir());
  }

  fs::path dir() const { return drive / "D"; }

  // The whole file a DOS path names, or "<error N>".
  std::string readDos(std::string_view path) {
    dos::Handle handle = 0;
    if (!dosServices.open(path, dos::OpenMode::read, handle)) return "<error " + std::to_string(dosServices.lastError()) + ">";
    std::string bytes(4096, '\0');
    uint32_t done = 0;
    dosServices.read(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done);
    dosServices.close(handle);
    bytes.resize(done);
    return bytes;
  }

  // "NAME/attribute" of every entry the search reports, separated by blanks.
  std::string list(std::string_view pattern, uint8_t mask) {
    dos::FindState state;
    dos::FindResult result;
    std::string out;
    for (bool found = dosServices.findFirst(pattern, mask, state, result); found;
         found = dosServices.findNext(state, result)) {
      char attribute[8];
      std::snprintf(attribute, sizeof attribute, "/%02X", result.attribute);
      out += (out.empty() ? "" : " ") + result.name + attribute;
    }
    return out;
  }

  testing_support::TempDir drive;
  dos::Dos dosServices;
};

}  // namespace dostest
