// index: brings the collection's index up to date with the folders named.
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "tool/collectiondb.h"
#include "tool/collectionindex.h"
#include "tool/command.h"

namespace tool {

namespace {

// One line on standard error, redrawn in place at most ten times a second: files done of
// files found, the rate, and the folder being walked, cut to the terminal's width.
class ProgressLine {
 public:
  ProgressLine() : start_(std::chrono::steady_clock::now()) {}
  // The flag now passes over the limit, for a redraw that must follow a cleared line. A call
  // dropped by the limit leaves last_ alone, so the interval runs from the last line drawn.
  void show(const IndexCounts& counts, bool now) {
    auto t = std::chrono::steady_clock::now();
    if (!now && t - last_ < std::chrono::milliseconds(100)) return;
    last_ = t;
    double seconds = std::chrono::duration<double>(t - start_).count();
    char head[96];
    std::snprintf(head, sizeof head, "%llu of %llu files, %.0f/s, ", static_cast<unsigned long long>(counts.done),
                  static_cast<unsigned long long>(counts.found), seconds > 0 ? counts.done / seconds : 0.0);
    std::string line = head + terminalText(counts.folder);
    struct winsize size {};
    // One column stays free, 79 of 80, so that the line does not wrap: \r goes back to the start
    // of the current row, and the rows above it would be left behind.
    size_t width = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
    if (line.size() > width) line = line.substr(0, width);
    std::fprintf(stderr, "\r\x1b[K%s", line.c_str());
    shown_ = true;
  }
  void clear() {
    // Writes nothing unless a line stands, so a standard error that is no terminal gets no escape
    // codes from here.
    if (shown_) std::fputs("\r\x1b[K", stderr);
    shown_ = false;
  }

 private:
  std::chrono::steady_clock::time_point start_, last_;
  bool shown_ = false;
};

}  // namespace

// Folders are indexed in the order given and their counts summed. The first one whose indexing
// fails ends the run, without the summary line.
int runIndex(const Args& args) {
  std::string dbPath = args.value("--db", defaultIndexPath());
  CollectionDb db;
  std::string why;
  if (!db.open(dbPath, true, why)) {
    complain(why);
    return exitWriteFailed;
  }
  bool terminal = ::isatty(STDERR_FILENO) == 1;
  ProgressLine progress;
  IndexOptions options;
  options.countFirst = terminal;
  options.database = absolutePath(dbPath);
  options.report = [&](const IndexCounts& counts, const std::string& problem) {
    // The line is wiped before the problem is printed, then drawn again at once, since the row is
    // now empty.
    if (!problem.empty()) {
      progress.clear();
      complain(problem);
    }
    if (terminal) progress.show(counts, !problem.empty());
  };
  IndexCounts total;
  for (const std::string& root : args.positional) {
    IndexCounts counts;
    std::string absolute = absolutePath(root);
    if (!indexCollection(db, absolute, options, counts, why)) {
      progress.clear();
      complain(dbPath + ": " + why);
      return exitWriteFailed;
    }
    total.found += counts.found;
    total.read += counts.read;
    total.removed += counts.removed;
    total.failed += counts.failed;
  }
  progress.clear();
  std::printf("%llu files, %llu read, %llu removed, %llu unreadable; index %s\n",
              static_cast<unsigned long long>(total.found), static_cast<unsigned long long>(total.read),
              static_cast<unsigned long long>(total.removed), static_cast<unsigned long long>(total.failed),
              terminalText(dbPath).c_str());
  // One unreadable file in any folder makes the whole run exitPartly, though the summary is
  // printed either way.
  return total.failed == 0 ? exitDone : exitPartly;
}

}  // namespace tool
