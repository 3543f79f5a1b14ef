// Character cells go straight into text memory: cell (x, y) is at y * 80 + x, character
// then attribute. Rows follow each other in memory, so a long text runs on into the next
// row; only the end of text memory stops it.
#include "screen/textscreen.h"

#include "platform/machine.h"

namespace {

constexpr int textCells = platform::textMemorySize / 2;

void putCell(int cell, uint8_t ch, uint8_t attr) {
  if (cell >= textCells) return;
  auto& text = platform::machine().video.text;
  text[cell * 2] = ch;
  text[cell * 2 + 1] = attr;
}

int cellOf(int x, int y) { return y * platform::screenColumns + x; }

enum FramePart { topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal };

void writeDac(const std::array<uint8_t, 768>& palette) {
  auto& m = platform::machine();
  m.outPort(platform::dacWriteIndexPort, 0);
  for (uint8_t component : palette) m.outPort(platform::dacDataPort, component);
}

constexpr int fadeSteps = 10;
constexpr unsigned fadeStepMs = 50;
constexpr int rollSteps = 25;
constexpr unsigned rollStepMs = 25;

// Top-left, top-right, bottom-left, bottom-right, vertical, horizontal.
constexpr std::array<std::array<uint8_t, 6>, 6> frameStyles = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},
    {0xD5, 0xB8, 0xD4, 0xBE, 0xB3, 0xCD},
    {0xD6, 0xB7, 0xD3, 0xBD, 0xBA, 0xC4},
    {'/', '\\', '\\', '/', 'I', '='},
}};

}  // namespace

void fillRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch, uint8_t attr) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) putCell(cellOf(x, y), ch, attr);
}

void writeText(uint8_t x, uint8_t y, std::string_view s, uint8_t attr) {
  int cell = cellOf(x, y);
  for (char c : s) putCell(cell++, static_cast<uint8_t>(c), attr);
}

void drawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style, uint8_t attr) {
  const auto& frame = frameStyles[style % frameStyles.size()];
  for (int x = x1; x <= x2; ++x) {
    putCell(cellOf(x, y1), frame[horizontal], attr);
    putCell(cellOf(x, y2), frame[horizontal], attr);
  }
  for (int y = y1; y <= y2; ++y) {
    putCell(cellOf(x1, y), frame[vertical], attr);
    putCell(cellOf(x2, y), frame[vertical], attr);
  }
  putCell(cellOf(x1, y1), frame[topLeft], attr);
  putCell(cellOf(x2, y1), frame[topRight], attr);
  putCell(cellOf(x1, y2), frame[bottomLeft], attr);
  putCell(cellOf(x2, y2), frame[bottomRight], attr);
}

void setDisplayStart(uint16_t offset) {
  auto& m = platform::machine();
  m.outPort(platform::crtIndexPort, 0x0C);
  m.outPort(platform::crtDataPort, static_cast<uint8_t>(offset >> 8));
  m.outPort(platform::crtIndexPort, 0x0D);
  m.outPort(platform::crtDataPort, static_cast<uint8_t>(offset & 0xFF));
}

void rollUp() {
  for (int i = 0; i <= rollSteps; ++i) {
    setDisplayStart(static_cast<uint16_t>(i * platform::screenColumns));
    platform::machine().wait(rollStepMs);
  }
}

void rollDown() {
  for (int i = rollSteps; i >= 0; --i) {
    setDisplayStart(static_cast<uint16_t>(i * platform::screenColumns));
    platform::machine().wait(rollStepMs);
  }
}

namespace {

// 256 colours x red, green, blue.
std::array<uint8_t, 768> savedPalette{};
std::array<uint8_t, 768> workPalette{};
std::array<uint8_t, 768> fadeStep{};

}  // namespace

void fadeOut() {
  auto& m = platform::machine();
  m.outPort(platform::dacReadIndexPort, 0);
  for (uint8_t& component : savedPalette) component = m.inPort(platform::dacDataPort);
  for (size_t i = 0; i < savedPalette.size(); ++i) fadeStep[i] = savedPalette[i] / fadeSteps;
  workPalette = savedPalette;
  // Ten equal steps leave each component at its value modulo 10: nearly black.
  for (int step = 0; step < fadeSteps; ++step) {
    for (size_t i = 0; i < workPalette.size(); ++i)
      workPalette[i] = workPalette[i] < fadeStep[i] ? 0 : static_cast<uint8_t>(workPalette[i] - fadeStep[i]);
    writeDac(workPalette);
    m.wait(fadeStepMs);
  }
}

void fadeIn() {
  // From where fadeOut left off, ten additions of fadeStep land exactly on savedPalette.
  for (int step = 0; step < fadeSteps; ++step) {
    for (size_t i = 0; i < workPalette.size(); ++i)
      workPalette[i] = workPalette[i] < savedPalette[i] ? static_cast<uint8_t>(workPalette[i] + fadeStep[i])
                                                        : savedPalette[i];
    writeDac(workPalette);
    platform::machine().wait(fadeStepMs);
  }
}
