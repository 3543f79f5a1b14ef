#include "viewers/textfile.h"

#include "platform/machine.h"

const std::string_view writeFailedMessage = "I/O error.";

bool writeTextFile(std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  auto& dos = platform::machine().dos;
  platform::dos::Handle handle = 0;
  if (!dos.create(path, handle)) return false;
  uint32_t done = 0;
  bool written = dos.write(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), done) && done == bytes.size();
  bool closed = dos.close(handle);
  return written && closed;
}
