#include "frontend/terminal/renderer.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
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
static_assert(TerminalState{}.foreground == unknownPen && TerminalState{}.background == unknownPen);

Pen penFor(Rgb c, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::ansi16: return static_cast<Pen>(nearestAnsi(c));
    case ColourDepth::palette256: return static_cast<Pen>(nearest256(c));
    case ColourDepth::trueColour: break;
  }
  return rgb24(c);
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

// Appends the SGR sequence that gives a cell its look where the pens foreground and
// background are in effect, nothing when they suit it already, and sets the pens so.
void appendColourChange(std::string& out, const Look& look, Pen& foreground, Pen& background, ColourDepth depth) {
  bool setForeground = !blankGlyph(look.glyph) && look.foreground != foreground;
  bool setBackground = look.background != background;
  if (!setForeground && !setBackground) return;
  out += "\x1b[";
  if (setForeground) appendColour(out, look.foreground, false, depth);
  if (setForeground && setBackground) out.push_back(';');
  if (setBackground) appendColour(out, look.background, true, depth);
  out.push_back('m');
  if (setForeground) foreground = look.foreground;
  background = look.background;
}

// The same colours where they show: the background, and the foreground unless a shows none.
bool samePens(const Look& a, const Look& b) {
  return a.background == b.background && (blankGlyph(a.glyph) || a.foreground == b.foreground);
}

bool sameLook(const Look& a, const Look& b) { return a.glyph == b.glyph && samePens(a, b); }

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

// Writes cells one after another, from what is known of the terminal, tracking where the
// cursor is and which colours are in effect, so that it moves and recolours only when it
// must. Given columns to set tab stops at, it sets each of those when the cursor first gets
// there and from then on may reach them by tabs; it clears the terminal's tab stops first
// when told to, or when they are not all known.
class CellWriter {
 public:
  CellWriter(std::string& out, ColourDepth depth, const TerminalState& start, Columns plannedStops, bool clearStops)
      : out_(out),
        depth_(depth),
        row_(start.row),
        column_(start.column),
        foreground_(start.foreground),
        background_(start.background),
        plannedStops_(plannedStops) {
    if (start.ownTabStops && !clearStops) {
      stops_ = start.tabStops;
      ownStops_ = true;
    } else if (plannedStops_.any()) {
      out_ += "\x1b[3g";
      ownStops_ = true;
    }
  }

  // The terminal as the bytes so far leave it.
  TerminalState state() const { return {row_, column_, foreground_, background_, ownStops_, stops_}; }

  // The columns past the first (a carriage return reaches that) that two or more cursor
  // moves went to, each the one most gone to of the columns two either side of it (the
  // leftmost of equals): a target next to a stop costs a backspace or a cell written again,
  // fewer bytes than the tabs through stops at every column.
  Columns frequentTargets() const {
    Columns frequent;
    auto arrivals = [this](int x) { return x >= 1 && x < platform::screenColumns ? arrivals_[x] : 0; };
    for (int x = 1; x < platform::screenColumns; ++x)
      frequent[x] = arrivals(x) >= 2 && arrivals(x) > arrivals(x - 1) && arrivals(x) > arrivals(x - 2) &&
                    arrivals(x) >= arrivals(x + 1) && arrivals(x) >= arrivals(x + 2);
    return frequent;
  }

  // Moves to (row, column) by the shortest of: an absolute position; line feeds down from
  // the cursor (output processing is off, so they keep the column), or a move up, and then
  // a move along the row; a carriage return, the same down or up, and a move right. gapLook
  // yields the look of a cell of the target row, for a move right that writes the cells
  // again instead.
  template <typename LookAt>
  void moveTo(int row, int column, LookAt gapLook) {
    if (row == row_ && column == column_) return;
    std::string best = absoluteMove(row, column);
    auto consider = [&best](std::string candidate) {
      if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row_ >= 0) {
      std::string vertical = row >= row_ ? downMove(row - row_) : relativeMove(row_ - row, 'A');
      if (column_ >= 0) consider(vertical + alongRow(column_, column, gapLook));
      consider("\r" + vertical + alongRow(0, column, gapLook));
    }
    out_ += best;
    row_ = row;
    column_ = column;
    ++arrivals_[column];
    if (plannedStops_[column] && !stops_[column]) {
      out_ += "\x1bH";
      stops_.set(column);
    }
  }

  void write(const Look& look) {
    appendColourChange(out_, look, foreground_, background_, depth_);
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
  Columns stops_;          // the tab stops known to be set
  bool ownStops_ = false;  // and the terminal has no others
  std::array<int, platform::screenColumns> arrivals_{};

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
  // fewer bytes and needs no colour change, tabs to the last stop on the way, or tabs to
  // the first stop past it and back.
  template <typename LookAt>
  std::string alongRow(int from, int to, LookAt gapLook) const {
    if (to == from) return {};
    if (to < from) {
      std::string back = relativeMove(from - to, 'D');
      std::string backspaces(static_cast<size_t>(from - to), '\b');
      return backspaces.size() <= back.size() ? backspaces : back;
    }
    std::string skip = relativeMove(to - from, 'C');
    int passed = 0;  // the stops on the way
    int stop = from;
    for (int x = from + 1; x <= to; ++x)
      if (stops_[x]) {
        ++passed;
        stop = x;
      }
    if (passed > 0) {
      std::string tabs = std::string(static_cast<size_t>(passed), '\t') + alongRow(stop, to, gapLook);
      if (tabs.size() < skip.size()) skip = std::move(tabs);
    }
    for (int x = to + 1; x < platform::screenColumns; ++x) {
      if (!stops_[x]) continue;
      std::string beyond = std::string(static_cast<size_t>(passed + 1), '\t') + alongRow(x, to, gapLook);
      if (beyond.size() < skip.size()) skip = std::move(beyond);
      break;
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

// A cell to write and its new look.
struct Change {
  int cell;
  Look look;
};

// The cells of next that look different from previous (all of them without one), in
// screen order.
std::vector<Change> changedCells(const TextFrame* previous, const FrameLooks& now, ColourDepth depth) {
  std::vector<Change> changes;
  changes.reserve(shownCells);
  std::optional<FrameLooks> before;
  if (previous) before.emplace(*previous, depth);
  for (int cell = 0; cell < shownCells; ++cell) {
    Look look = now.at(cell);
    if (!before || !sameLook(look, before->at(cell))) changes.push_back({cell, look});
  }
  return changes;
}

// The most groups of colours for which painting by colours is tried: a change in a few
// colours (a cursor bar moved; a list scrolled, its kinds of file in colours of their own,
// blanks, and the cursor bar across it) may save more colour changes than it costs moves;
// a whole screen in many colours is cheaper and quicker to paint in screen order.
constexpr size_t maxColourGroups = 8;

// The cells grouped by the colours they need, each group in screen order: first the group
// that needs the fewest bytes of colour change from the pens in effect, then from each group
// the next such one; none when they are all in one group or need more than maxColourGroups.
// A few colour changes instead of one at every turn of colour, for moves back up the screen.
std::vector<Change> groupedByColours(const std::vector<Change>& changes, Pen foreground, Pen background,
                                     ColourDepth depth) {
  struct Group {
    Look look;  // of its first cell; the group's cells have its pens (a blank cell any foreground)
    std::vector<Change> changes;
  };
  std::vector<Group> groups;
  for (const Change& change : changes) {
    const Look& look = change.look;
    auto same = [&](const Group& g) {
      return blankGlyph(g.look.glyph) == blankGlyph(look.glyph) && samePens(look, g.look);
    };
    auto group = std::find_if(groups.begin(), groups.end(), same);
    if (group == groups.end()) {
      if (groups.size() == maxColourGroups) return {};
      group = groups.insert(groups.end(), Group{look, {}});
    }
    group->changes.push_back(change);
  }
  if (groups.size() < 2) return {};  // the screen order
  std::vector<Change> ordered;
  ordered.reserve(changes.size());
  while (!groups.empty()) {
    auto cheapest = groups.begin();
    size_t cheapestBytes = SIZE_MAX;
    for (auto g = groups.begin(); g != groups.end(); ++g) {
      Pen f = foreground, b = background;
      std::string change;
      appendColourChange(change, g->look, f, b, depth);
      if (change.size() < cheapestBytes) {
        cheapest = g;
        cheapestBytes = change.size();
      }
    }
    std::string change;
    appendColourChange(change, cheapest->look, foreground, background, depth);
    ordered.insert(ordered.end(), cheapest->changes.begin(), cheapest->changes.end());
    groups.erase(cheapest);
  }
  return ordered;
}

// The cells written in the order given, from the terminal as start knows it; end is the
// terminal after them, and the columns the cursor jumped to more than once are returned in
// frequentTargets. Once the bytes reach limit the painting stops: it cannot win then.
std::string paintCells(const std::vector<Change>& changes, const FrameLooks& now, ColourDepth depth,
                       const TerminalState& start, Columns plannedStops, bool clearStops, TerminalState& end,
                       Columns* frequentTargets, size_t limit = SIZE_MAX) {
  std::string out;
  out.reserve(std::min(limit, changes.size() * 2));
  CellWriter writer(out, depth, start, plannedStops, clearStops);
  for (const Change& change : changes) {
    if (out.size() >= limit) break;
    int row = change.cell / platform::screenColumns;
    writer.moveTo(row, change.cell % platform::screenColumns,
                  [&](int gx) { return now.at(row * platform::screenColumns + gx); });
    writer.write(change.look);
  }
  if (frequentTargets) *frequentTargets = writer.frequentTargets();
  end = writer.state();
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

std::string renderText(const TextFrame* previous, const TextFrame& next, ColourDepth depth, TerminalState& state) {
  // Changes that line up in columns, such as a scrolled list, are cheaper with tab stops
  // at those columns, and changes in a few colours may be cheaper painted colour by colour:
  // painted in screen order and by colours, each with the stops there are, with stops added
  // at those columns and with only those, the shortest wins.
  FrameLooks now(next, depth);
  std::vector<Change> inScreenOrder = changedCells(previous, now, depth);
  std::vector<Change> byColours = groupedByColours(inScreenOrder, state.foreground, state.background, depth);
  Columns frequentTargets;
  TerminalState end;
  std::string best = paintCells(inScreenOrder, now, depth, state, {}, false, end, &frequentTargets);
  auto consider = [&](const std::vector<Change>& cells, Columns plannedStops, bool clearStops) {
    TerminalState candidateEnd;
    std::string candidate =
        paintCells(cells, now, depth, state, plannedStops, clearStops, candidateEnd, nullptr, best.size());
    if (candidate.size() < best.size()) {
      best = std::move(candidate);
      end = candidateEnd;
    }
  };
  for (const std::vector<Change>* cells : {&inScreenOrder, &byColours}) {
    if (cells->empty()) continue;
    if (cells == &byColours) consider(byColours, {}, false);
    if (frequentTargets.none()) continue;
    if (state.ownTabStops) consider(*cells, frequentTargets, false);
    consider(*cells, frequentTargets, true);
  }
  state = end;
  return best;
}

std::string renderText(const TextFrame* previous, const TextFrame& next, ColourDepth depth) {
  TerminalState unknown;
  return renderText(previous, next, depth, unknown);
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
