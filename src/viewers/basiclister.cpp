#include "viewers/basiclister.h"

#include <array>
#include <string_view>

#include "screen/numbers.h"
#include "viewers/filebytes.h"

namespace {

constexpr size_t maxLineText = 255;
constexpr size_t numberField = 7;
constexpr uint8_t firstKeyword = 165;
constexpr uint8_t firstCharacter = 32;

// Keyword codes 165 to 255.
constexpr std::array<std::string_view, 91> keywords = {
    "RND",    "INKEY$", "PI",      "FN",     "POINT",   "SCREEN$", "ATTR",   "AT",       "TAB",    "VAL$",
    "CODE",   "VAL",    "LEN",     "SIN",    "COS",     "TAN",     "ASN",    "ASC",      "ATN",    "LN",
    "EXP",    "INT",    "SQR",     "SGN",    "ABS",     "PEEK",    "IN",     "USR",      "STR$",   "CHR$",
    "NOT",    "BIN",    "OR",      "AND",    "<=",      "=>",      "<>",     "LINE",     "THEN",   "TO",
    "STEP",   "DEF FN", "CAT",     "FORMAT", "MOVE",    "ERASE",   "OPEN#",  "CLOSE#",   "MERGE",  "VERIFY",
    "BEEP",   "CIRCLE", "INK",     "PAPER",  "FLASH",   "BRIGHT",  "INVERSE", "OVER",    "OUT",    "LPRINT",
    "LLIST",  "STOP",   "READ",    "DATA",   "RESTORE", "NEW",     "BORDER", "CONTINUE", "DIM",    "REM",
    "FOR",    "GO TO",  "GO SUB",  "INPUT",  "LOAD",    "LIST",    "LET",    "PAUSE",    "NEXT",   "POKE",
    "PRINT",  "PLOT",   "RUN",     "SAVE",   "RANDOMIZE", "IF",    "CLS",    "DRAW",     "CLEAR",  "RETURN",
    "COPY"};
static_assert(firstKeyword + keywords.size() == 256);

// Control codes 0 to 31 show nothing; some carry hidden bytes after them: the five-byte
// value behind a number (14), the colour parameter of INK to OVER (16-21), the two
// position bytes of AT and TAB (22, 23).
constexpr std::array<uint8_t, 32> hiddenBytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0,
                                                 1, 1, 1, 1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};

// Cuts what does not fit. The text never grows past maxLineText, so the subtraction cannot wrap,
// and the body is still walked to its end once the text is full.
void append(std::string& text, std::string_view piece) {
  size_t room = maxLineText - text.size();
  text.append(piece.substr(0, room));
}

}  // namespace

std::string listBasicLine(const LoadedFile& file, uint16_t& position) {
  uint32_t p = position;
  uint16_t number = static_cast<uint16_t>(fileByte(file, p) * 256 + fileByte(file, p + 1));
  std::string text = decimalText(number) + " ";
  text.insert(0, numberField - text.size(), ' ');

  p += 2;
  uint32_t bodyLength = fileByte(file, p) + fileByte(file, p + 1) * 256u;
  p += 2;
  // Only the body's own bytes are listed: hidden bytes that a control code claims past its
  // end are not taken from the next line, which starts right after the body.
  for (uint32_t i = 0; i < bodyLength; ++i) {
    uint8_t code = fileByte(file, p + i);
    if (code >= firstKeyword) {
      append(text, " ");
      append(text, keywords[code - firstKeyword]);
      append(text, " ");
    } else if (code >= firstCharacter) {
      append(text, std::string_view(reinterpret_cast<const char*>(&code), 1));
    } else {
      i += hiddenBytes[code];
    }
  }

  p += bodyLength;
  position = static_cast<uint16_t>(p < 0xFFFF ? p : 0xFFFF);
  return text;
}
