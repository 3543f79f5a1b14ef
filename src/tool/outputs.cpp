/*
 * Gathers what happened during a command into flags, telling each trouble at once, and turns them
 * into one exit code at the end; it also makes host file names.
 */
#include "tool/outputs.h"

#include "tool/command.h"

namespace tool {

void Outcome::refuse(const std::string& why) {
  complain(why);
  refused_ = true;
}

void Outcome::noRoom(const std::string& why) {
  // Returns before noRoom_ is set, so keptOutForRoom() stays false.
  if (!damage_.empty()) return unreadable(why + "; " + damage_);
  complain(why);
  noRoom_ = true;
}

void Outcome::unreadable(const std::string& why) {
  complain(why);
  unreadable_ = true;
}

void Outcome::failWrite(const std::string& why) {
  complain(why);
  writeFailed_ = true;
}

void Outcome::busy(const std::string& why) {
  complain(why);
  busy_ = true;
}

// The order of the tests is the precedence. One file copied and one without room gives 1, not 4.
int Outcome::exitCode() const {
  if (busy_) return exitBusy;
  if (writeFailed_) return exitWriteFailed;
  if (noRoom_ && !done_) return exitNoRoom;
  if (unreadable_ && !done_) return exitUnreadable;
  return refused_ || noRoom_ || unreadable_ ? exitPartly : exitDone;
}

std::string hostFileName(const std::string& displayed) {
  std::string out;
  for (size_t i = 0; i < displayed.size(); ++i) {
    if (displayed[i] == '/') out += "\\x2F";
    else if (i == 0 && displayed[i] == '.') out += "\\x2E";
    else out.push_back(displayed[i]);
  }
  return out;
}

}  // namespace tool
