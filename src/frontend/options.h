#pragma once
// The platform's command-line options. The system itself reads none; these set up the
// stand-in for DOS and the screen.
#include <string>
#include <vector>

namespace frontend {

struct DriveOption {
  char letter;  // 'A'..'Z'
  std::string directory;
};

struct KeySource {
  bool isFile;       // --keys-file (text is a path) or --keys (text is the script)
  std::string text;
};

struct Options {
  std::vector<DriveOption> drives;
  // The host command run in place of spectrum.exe, as words (the program, then its
  // arguments); empty: spectrum.exe from the start-up directory.
  std::vector<std::string> emulator;
  bool headless = false;
  bool window = false;  // a window of its own in place of the terminal
  // SCL archives, cut images and the images inside zip, gzip, bzip2 and xz files shown as
  // the disk images (or Hobeta files) they hold.
  bool openAll = false;
  std::vector<KeySource> keys;
  std::string snapshotDir;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line, empty when the arguments are good
};

// Parses the arguments after the program name. Checks that every --drive directory
// exists; --keys, --keys-file and --snapshot-dir need --headless.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

extern const char usageText[];
extern const char versionText[];

}  // namespace frontend
