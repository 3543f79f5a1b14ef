#include "frontend/terminal/renderer.h"

#include <bitset>
#include <optional>
#include <string_view>

#include "frontend/cp437.h"

namespace frontend {

namespace {

using platform::Rgb;

// The sixteen VGA text colours in ANSI order (red is bit 0, blue bit 2), so that the
// standard palette maps each text colour onto its own ANSI colour.
constexpr Rgb ansiReference[16] = {
    {0x00, 0x00, 0x00}, {0x2A, 0x00, 0x00}, {0x00, 0x2A, 0x00}, {0x2A, 0x15, 0x00},
    {0x00, 0x00, 0x2A}, {0x2A, 0x00, 0x2A}, {0x00, 0x2A, 0x2A}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x3F, 0x15, 0x15}, {0x15, 0x3F, 0x15}, {0x3F, 0x3F, 0x15},
    {0x15, 0x15, 0x3F}, {0x3F, 0x15, 0x3F}, {0x15, 0x3F, 0x3F}, {0x3F, 0x3F, 0x3F}};

int square(int v) { return v * v; }

int nearestAnsi(Rgb c) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const Rgb& r = ansiReference[i];
    int d = square(c.r - r.r) + square(c.g - r.g) + square(c.b - r.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// The xterm 256-colour palette: a 6x6x6 cube from 16 and a grey ramp from 232.
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};

int nearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (square(v - cubeLevels[i]) < square(v - cubeLevels[best])) best = i;
  return best;
}

int nearest256(Rgb c) {
  int r = dacTo8Bit(c.r), g = dacTo8Bit(c.g), b = dacTo8Bit(c.b);
  int cr = nearestCubeLevel(r), cg = nearestCubeLevel(g), cb = nearestCubeLevel(b);
  int cubeDistance = square(r - cubeLevels[cr]) + square(g - cubeLevels[cg]) + square(b - cubeLevels[cb]);
  int grey = (r + g + b) / 3;
  int step = grey < 8 ? 0 : grey > 238 ? 23 : (grey - 8 + 5) / 10;
  int level = 8 + step * 10;
  int greyDistance = square(r - level) + square(g - level) + square(b - level);
  if (greyDistance < cubeDistance) return 232 + step;
  return 16 + cr * 36 + cg * 6 + cb;
}

// A colour as the terminal is told it: an ANSI index, a palette index or 0xRRGGBB.
using Pen = uint32_t;
constexpr Pen unknownPen = 0xFFFFFFFF;

Pen penFor(Rgb c, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::ansi16: return static_cast<Pen>(nearestAnsi(c));
    case ColourDepth::palette256: return static_cast<Pen>(nearest256(c));
    case ColourDepth::trueColour: break;
  }
  return (Pen{dacTo8Bit(c.r)} << 16) | (Pen{dacTo8Bit(c.g)} << 8) | dacTo8Bit(c.b);
}

void appendNumber(std::string& out, unsigned v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(digits[--n]);
}

void appendColour(std::string& out, Pen pen, bool background, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::ansi16:
      appendNumber(out, (pen < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + pen % 8);
      return;
    case ColourDepth::palette256:
      out += background ? "48;5;" : "38;5;";
      appendNumber(out, pen);
      return;
    case ColourDepth::trueColour:
      out += background ? "48;2;" : "38;2;";
      appendNumber(out, pen >> 16);
      out.push_back(';');
      appendNumber(out, (pen >> 8) & 0xFF);
      out.push_back(';');
      appendNumber(out, pen & 0xFF);
      return;
  }
}

// Glyphs that show no foreground: their cells differ only by the background.
bool blankGlyph(uint8_t code) { return code == 0x20 || code == 0x00 || code == 0xFF; }

struct Look {
  uint8_t glyph;
  Pen foreground;
  Pen background;
};

bool sameLook(const Look& a, const Look& b) {
  return a.glyph == b.glyph && a.background == b.background &&
         (blankGlyph(a.glyph) || a.foreground == b.foreground);
}

// The pens of one frame's sixteen text colours, and the look of its cells.
class FrameLooks {
 public:
  FrameLooks(const TextFrame& frame, ColourDepth depth) : frame_(frame) {
    for (int c = 0; c < 16; ++c) pens_[c] = penFor(frame.colours[c], depth);
  }
  Look at(int cell) const {
    uint8_t attribute = frame_.attributes[cell];
    // Bit 7 is the blink bit, as the BIOS leaves the attribute controller.
    return Look{frame_.characters[cell], pens_[attribute & 15], pens_[(attribute >> 4) & 7]};
  }

 private:
  const TextFrame& frame_;
  std::array<Pen, 16> pens_;
};

using Columns = std::bitset<platform::screenColumns>;

// Writes cells one after another, tracking where the cursor is and which colours are
// in effect, so that it moves and recolours only when it must. Given columns to set tab
// stops at, it clears the terminal's tab stops first, sets each of those when the cursor
// first gets there and from then on may reach them by tabs.
class CellWriter {
 public:
  CellWriter(std::string& out, ColourDepth depth, Columns plannedStops = {})
      : out_(out), depth_(depth), plannedStops_(plannedStops) {
    if (plannedStops_.any()) out_ += "\x1b[3g";
  }

  // The columns past the first (a carriage return reaches that) that two or more cursor
  // moves went to, each first of its neighbours: a stop just left of a target with the
  // cells between written again costs fewer tabs than stops at every column.
  Columns frequentTargets() const {
    Columns frequent;
    for (int x = 1; x < platform::screenColumns; ++x)
      frequent[x] = arrivals_[x] >= 2 && !frequent[x - 1] && (x < 2 || !frequent[x - 2]);
    return frequent;
  }

  // Moves to (row, column) by the shortest of: an absolute position; line feeds down from
  // the cursor (output processing is off, so they keep the column) and then a move along
  // the row; a carriage return, line feeds and a move right. gapLook yields the look of a
  // cell of the target row, for a move right that writes the cells again instead.
  template <typename LookAt>
  void moveTo(int row, int column, LookAt gapLook) {
    if (row == row_ && column == column_) return;
    std::string best = absoluteMove(row, column);
    auto consider = [&best](std::string candidate) {
      if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row_ >= 0 && row >= row_) {
      std::string down = downMove(row - row_);
      if (column_ >= 0) consider(down + alongRow(column_, column, gapLook));
      consider("\r" + down + alongRow(0, column, gapLook));
    }
    out_ += best;
    row_ = row;
    column_ = column;
    if (arrivals_[column] < 2) ++arrivals_[column];
    if (plannedStops_[column] && !stops_[column]) {
      out_ += "\x1bH";
      stops_.set(column);
    }
  }

  void write(const Look& look) {
    bool setForeground = !blankGlyph(look.glyph) && look.foreground != foreground_;
    bool setBackground = look.background != background_;
    if (setForeground || setBackground) {
      out_ += "\x1b[";
      if (setForeground) appendColour(out_, look.foreground, false, depth_);
      if (setForeground && setBackground) out_.push_back(';');
      if (setBackground) appendColour(out_, look.background, true, depth_);
      out_.push_back('m');
      if (setForeground) foreground_ = look.foreground;
      background_ = look.background;
    }
    appendCp437AsUtf8(out_, look.glyph);
    // Past the last column the cursor position depends on the terminal's width and
    // wrap mode; only a carriage return is sure to work from there.
    column_ = column_ + 1 < platform::screenColumns ? column_ + 1 : -1;
  }

 private:
  std::string& out_;
  ColourDepth depth_;
  int row_ = -1;
  int column_ = -1;
  Pen foreground_ = unknownPen;
  Pen background_ = unknownPen;
  Columns plannedStops_;
  Columns stops_;  // the tab stops set so far; the terminal has no others
  std::array<uint8_t, platform::screenColumns> arrivals_{};

  static std::string absoluteMove(int row, int column) {
    if (row == 0 && column == 0) return "\x1b[H";
    std::string move = "\x1b[";
    appendNumber(move, static_cast<unsigned>(row + 1));
    if (column != 0) {
      move.push_back(';');
      appendNumber(move, static_cast<unsigned>(column + 1));
    }
    move.push_back('H');
    return move;
  }

  static std::string relativeMove(int count, char final) {
    std::string move = "\x1b[";
    if (count > 1) appendNumber(move, static_cast<unsigned>(count));
    move.push_back(final);
    return move;
  }

  static std::string downMove(int rows) {
    std::string feeds(static_cast<size_t>(rows), '\n');
    std::string down = relativeMove(rows, 'B');
    return feeds.size() <= down.size() ? feeds : down;
  }

  // From column from to column to on the cursor's row: backspaces or a cursor-back to the
  // left; to the right a cursor-forward, the cells between written again when that is
  // fewer bytes and needs no colour change, or tabs to the last stop on the way.
  template <typename LookAt>
  std::string alongRow(int from, int to, LookAt gapLook) const {
    if (to == from) return {};
    if (to < from) {
      std::string back = relativeMove(from - to, 'D');
      std::string backspaces(static_cast<size_t>(from - to), '\b');
      return backspaces.size() <= back.size() ? backspaces : back;
    }
    std::string skip = relativeMove(to - from, 'C');
    std::string tabs;
    int stop = from;
    for (int x = from + 1; x <= to; ++x)
      if (stops_[x]) {
        tabs.push_back('\t');
        stop = x;
      }
    if (!tabs.empty()) {
      tabs += alongRow(stop, to, gapLook);
      if (tabs.size() < skip.size()) skip = std::move(tabs);
    }
    std::string rewrite;
    for (int x = from; x < to && rewrite.size() <= skip.size(); ++x) {
      Look look = gapLook(x);
      if (look.background != background_ || (!blankGlyph(look.glyph) && look.foreground != foreground_))
        return skip;
      appendCp437AsUtf8(rewrite, look.glyph);
    }
    return rewrite.size() <= skip.size() ? rewrite : skip;
  }
};

}  // namespace

ColourDepth colourDepthFor(const char* colorterm, const char* term) {
  std::string_view ct = colorterm ? colorterm : "";
  if (ct == "truecolor" || ct == "24bit") return ColourDepth::trueColour;
  std::string_view t = term ? term : "";
  if (t.find("256") != std::string_view::npos) return ColourDepth::palette256;
  return ColourDepth::ansi16;
}

namespace {

// The cells that changed, written in screen order; the columns the cursor jumped to more
// than once are returned in frequentTargets.
std::string paintChanges(const TextFrame* previous, const TextFrame& next, ColourDepth depth, Columns plannedStops,
                         Columns* frequentTargets) {
  std::string out;
  FrameLooks now(next, depth);
  CellWriter writer(out, depth, plannedStops);
  std::optional<FrameLooks> before;
  if (previous == nullptr)
    out.reserve(6000);
  else
    before.emplace(*previous, depth);
  for (int row = 0; row < platform::screenRows; ++row)
    for (int x = 0; x < platform::screenColumns; ++x) {
      int cell = row * platform::screenColumns + x;
      Look look = now.at(cell);
      if (before && sameLook(look, before->at(cell))) continue;
      writer.moveTo(row, x, [&](int gx) { return now.at(row * platform::screenColumns + gx); });
      writer.write(look);
    }
  if (frequentTargets) *frequentTargets = writer.frequentTargets();
  return out;
}

constexpr int tabStopSpan = 512;
constexpr auto tabStopReset = [] {
  constexpr std::string_view clear = "\x1b[3g\r", next = "\x1b[8C\x1bH";
  std::array<char, clear.size() + tabStopSpan / 8 * next.size()> bytes{};
  size_t n = 0;
  for (char c : clear) bytes[n++] = c;
  for (int stop = 0; stop < tabStopSpan / 8; ++stop)
    for (char c : next) bytes[n++] = c;
  return bytes;
}();

}  // namespace

std::string renderText(const TextFrame* previous, const TextFrame& next, ColourDepth depth) {
  // Changes that line up in columns, such as a scrolled list, are cheaper with tab stops
  // at those columns: painted both ways, the shorter wins.
  Columns frequentTargets;
  std::string plain = paintChanges(previous, next, depth, {}, &frequentTargets);
  if (frequentTargets.none()) return plain;
  std::string tabbed = paintChanges(previous, next, depth, frequentTargets, nullptr);
  return tabbed.size() < plain.size() ? tabbed : plain;
}

std::string_view defaultTabStops() { return {tabStopReset.data(), tabStopReset.size()}; }

std::string renderExitText(const std::vector<platform::Machine::ExitLine>& lines,
                           const std::array<platform::Rgb, 16>& colours, ColourDepth depth) {
  std::array<Pen, 16> pens;
  for (int c = 0; c < 16; ++c) pens[c] = penFor(colours[c], depth);
  std::string out;
  for (const auto& line : lines) {
    Pen foreground = unknownPen, background = unknownPen;
    for (size_t i = 0; i < line.characters.size(); ++i) {
      auto attribute = static_cast<uint8_t>(line.attributes[i]);
      Pen f = pens[attribute & 15], b = pens[(attribute >> 4) & 7];
      if (f != foreground || b != background) {
        out += "\x1b[";
        appendColour(out, f, false, depth);
        out.push_back(';');
        appendColour(out, b, true, depth);
        out.push_back('m');
        foreground = f;
        background = b;
      }
      appendCp437AsUtf8(out, static_cast<uint8_t>(line.characters[i]));
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace frontend
