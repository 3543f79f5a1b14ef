/*
 * Asks before an existing host file is overwritten; a path with no file there passes without a
 * question. A single write gets a Yes/No box, while a run over several files gets four buttons,
 * and All or None is remembered in the ReplaceQuestions object for its later files. The checks
 * made for a write also restore the screen text under their box.
 */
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
// Rows 7 to 10 inclusive are four rows, at two bytes a cell for character and attribute.
constexpr size_t boxBytes = (lastBoxRow - firstBoxRow + 1) * platform::screenColumns * 2;
constexpr size_t boxOffset = firstBoxRow * platform::screenColumns * 2;

std::string question(std::string_view name) { return std::string(name) + " already exists. Replace it?"; }

// In the order of runButtons, since the result of choose is compared with these values.
enum Button : uint8_t { yes, no, all, none };
constexpr Choice runButtons[] = {{" Yes ", 'y'}, {" No ", 'n'}, {" All ", 'a'}, {" None ", 0}};

// Runs the box, then puts back what it covered.
template <typename Box>
auto coveringBox(Box box) {
  auto& text = platform::machine().video.text;
  std::array<uint8_t, boxBytes> covered;
  std::copy_n(text.begin() + boxOffset, boxBytes, covered.begin());
  auto answer = box();
  std::copy(covered.begin(), covered.end(), text.begin() + boxOffset);
  return answer;
}

}  // namespace

bool hostFileExists(std::string_view path) {
  platform::dos::FindState search;
  platform::dos::FindResult found;
  constexpr uint8_t everyFile = 0x37;
  // The mask lets directories match as well as hidden and system files, so a directory is ruled
  // out by its attribute.
  return platform::machine().dos.findFirst(path, everyFile, search, found) &&
         (found.attribute & platform::dos::attrDirectory) == 0;
}

bool confirmReplace(std::string_view name) {
  uint8_t remembered = confirmAnswer;
  confirmAnswer = 0;
  bool yes = confirm(question(name));
  confirmAnswer = remembered;
  return yes;
}

bool mayWriteHostFile(std::string_view path, std::string_view name) {
  return !hostFileExists(path) || coveringBox([&] { return confirmReplace(name); });
}

bool ReplaceQuestions::mayWrite(std::string_view path, std::string_view name) {
  if (!hostFileExists(path)) return true;
  // After None both tests fail without a box: No, then None, over three existing files leaves
  // kept_ at 3.
  bool yes = later_ == Later::replace || (later_ == Later::ask && ask(name));
  if (!yes) ++kept_;
  return yes;
}

bool ReplaceQuestions::ask(std::string_view name) {
  if (!severalFiles_) return coveringBox([&] { return confirmReplace(name); });
  uint8_t button = coveringBox([&] { return choose(question(name), runButtons, no, no); });
  if (button == all) later_ = Later::replace;
  if (button == none) later_ = Later::keep;
  return button == yes || button == all;
}

void ReplaceQuestions::reportKept() const {
  if (kept_ != 0) showMessage(std::to_string(kept_) + " file(s) not written.");
}
