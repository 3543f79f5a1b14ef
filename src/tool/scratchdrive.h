#pragma once
// The panels' own image writer (new image, add, mark deleted, pack) run on copies in a
// private directory that a DOS drive of this process stands for. The tool puts a copy of the
// image there, lets the writer work on it, and takes the result back to write it beside the
// real file and rename it over: so the tool writes what the panels write, and a failure at
// any step leaves the real file as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tool {

class ScratchDrive {
 public:
  ScratchDrive();
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  // False when the private directory could not be made.
  bool ready() const { return !root_.empty(); }
  // Writes bytes as the file NAME of the drive and gives its DOS path; empty on failure.
  std::string place(const std::string& name, const std::vector<uint8_t>& bytes);
  // The DOS path of a file of the drive, which need not exist yet.
  std::string dosPath(const std::string& name) const;
  // Reads a file of the drive back whole.
  bool take(const std::string& name, std::vector<uint8_t>& bytes) const;

 private:
  std::filesystem::path root_;
};

}  // namespace tool
