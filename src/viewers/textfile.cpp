#include "viewers/textfile.h"

#include "screen/messages.h"
#include "files/replacement.h"

const std::string_view writeFailedMessage = ioErrorMessage;

std::string textFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

bool writeTextFile(std::string_view path, const std::vector<std::string>& lines) {
  std::string bytes = textFileBytes(lines);
  // Written beside the file it replaces and renamed over it once whole: a disk that fills
  // up part-way leaves the older file as it was, and no part of the new one.
  Replacement file;
  if (!beginReplacement(path, file)) return false;
  return finishReplacement(file, writeReplacement(file, bytes.data(), static_cast<uint32_t>(bytes.size())));
}
