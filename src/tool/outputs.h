#pragma once
// How a command that does many things ends: each refusal and failed write named on
// standard error as it happens, and the exit code of the worst.
#include <string>

namespace tool {

class Outcome {
 public:
  // Part of the work was not done (a name that matched nothing, a file that did not fit).
  void refuse(const std::string& why);
  void noRoom(const std::string& why);
  // An input that could not be read.
  void unreadable(const std::string& why);
  void failWrite(const std::string& why);
  // Nothing written: another program held the image locked, or changed it meanwhile.
  void busy(const std::string& why);
  // From here on, what no room keeps out is put down to damage (a system sector that lies):
  // told with it, and counted as unreadable input.
  void blameRoomOn(const std::string& damage) { damage_ = damage; }
  // One part of the work was done.
  void did() { done_ = true; }
  bool anyDone() const { return done_; }
  bool keptOutForRoom() const { return noRoom_; }
  // 6 when another program kept the image; 5 when a write failed; when nothing was done, 4 if no room kept something out, 3 if an
  // input could not be read; 1 when something was refused or kept out; else 0.
  int exitCode() const;

 private:
  bool done_ = false;
  bool refused_ = false;
  bool noRoom_ = false;
  bool unreadable_ = false;
  bool writeFailed_ = false;
  bool busy_ = false;
  std::string damage_;
};

// A host file name for a container's file name: "/" and a leading "." escaped as \x2F and
// \x2E, so that every file lands in the directory it was meant for.
std::string hostFileName(const std::string& displayed);

}  // namespace tool
