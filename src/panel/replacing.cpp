#include "panel/replacing.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/machine.h"
#include "screen/dialogs.h"

namespace {

// The rows the confirmation box takes, whatever its width.
constexpr int firstBoxRow = 7;
constexpr int lastBoxRow = 10;
constexpr size_t boxBytes = (lastBoxRow - firstBoxRow + 1) * platform::screenColumns * 2;
constexpr size_t boxOffset = firstBoxRow * platform::screenColumns * 2;

}  // namespace

bool hostFileExists(std::string_view path) {
  platform::dos::FindState search;
  platform::dos::FindResult found;
  constexpr uint8_t everyFile = 0x37;
  return platform::machine().dos.findFirst(path, everyFile, search, found) &&
         (found.attribute & platform::dos::attrDirectory) == 0;
}

bool confirmReplace(std::string_view name) {
  uint8_t remembered = confirmAnswer;
  confirmAnswer = 0;
  bool yes = confirm(std::string(name) + " already exists. Replace it?");
  confirmAnswer = remembered;
  return yes;
}

bool mayWriteHostFile(std::string_view path, std::string_view name) {
  if (!hostFileExists(path)) return true;
  auto& text = platform::machine().video.text;
  std::array<uint8_t, boxBytes> covered;
  std::copy_n(text.begin() + boxOffset, boxBytes, covered.begin());
  bool yes = confirmReplace(name);
  std::copy(covered.begin(), covered.end(), text.begin() + boxOffset);
  return yes;
}

bool ReplaceQuestions::mayWrite(std::string_view path, std::string_view name) {
  if (mayWriteHostFile(path, name)) return true;
  ++kept_;
  return false;
}

void ReplaceQuestions::reportKept() const {
  if (kept_ != 0) showMessage(std::to_string(kept_) + " file(s) not written.");
}
