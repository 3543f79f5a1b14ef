#pragma once
// Asking before a command writes over a host file that is there already.
#include <cstdint>
#include <string_view>

// A file, not a directory, is at the DOS path.
bool hostFileExists(std::string_view path);

// "<name> already exists. Replace it?" in the confirmation box, which opens on No whatever
// the delete box last answered and leaves that answer as it was. True for Yes. The box
// stays on the screen, as every box does.
bool confirmReplace(std::string_view name);

// One file a command is about to write at path: true when none is there or the user lets
// it be replaced. The question names the file by name; what the box covered is put back
// after the answer, since the command (or the viewer it runs in) goes on without redrawing.
bool mayWriteHostFile(std::string_view path, std::string_view name);

// The questions of one run of a command that may write several files, counting the files
// the user kept. When the run may replace more than one file, the box offers All (replace
// this file and every later one without asking) and None (keep them all) besides Yes and No.
class ReplaceQuestions {
 public:
  explicit ReplaceQuestions(bool severalFiles) : severalFiles_(severalFiles) {}
  bool mayWrite(std::string_view path, std::string_view name);
  // Says on one line how many files were not written, when any were kept.
  void reportKept() const;

 private:
  enum class Later : uint8_t { ask, replace, keep };
  bool severalFiles_;
  Later later_ = Later::ask;
  uint16_t kept_ = 0;

  bool ask(std::string_view name);
};
