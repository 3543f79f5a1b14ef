/*
 * Turns container file names into text and back, and matches them against patterns. Going out,
 * trailing blanks are trimmed, unprintable bytes and the backslash are escaped, and an extension
 * or the type byte follows a dot. Coming in, a written name is split at its last dot and its
 * escapes are undone into padded bytes. Patterns are tried against the raw bytes rather than the
 * escaped text, so the matcher decodes the same escapes itself.
 */
#include "tool/names.h"

#include <cctype>
#include <cstdio>

namespace tool {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a byte of 80h or above is
// where char is signed.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes \xNN and \\ escapes; false on a broken escape.
bool unescape(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      out.push_back('\\');
      // Steps over the second backslash, which would otherwise start an escape of its own.
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Matches from pattern position p and text position t.
bool matchFrom(std::string_view pattern, size_t p, std::string_view text, size_t t) {
  while (p < pattern.size()) {
    char c = pattern[p];
    if (c == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      // Tries each length for the star, from nothing to the whole rest of the text, hence the <=.
      // For "*b" against "ab", k = 0 fails on 'a' and k = 1 matches.
      for (size_t k = t; k <= text.size(); ++k)
        if (matchFrom(pattern, p, text, k)) return true;
      return false;
    }
    if (t == text.size()) return false;
    if (c == '?') {
      ++p;
      ++t;
      continue;
    }
    if (c == '[') {
      size_t q = p + 1;
      bool negate = q < pattern.size() && (pattern[q] == '!' || pattern[q] == '^');
      if (negate) ++q;
      bool found = false;
      // A ']' in the first place is a member, not the end: "[]a]" takes ']' or 'a', and "[!]]"
      // takes anything but ']'.
      size_t first = q;
      while (q < pattern.size() && (pattern[q] != ']' || q == first)) {
        char from = lower(pattern[q]);
        char to = from;
        // A '-' just before the closing ']' makes no range: "[a-]" takes 'a' or '-'.
        if (q + 2 < pattern.size() && pattern[q + 1] == '-' && pattern[q + 2] != ']') {
          to = lower(pattern[q + 2]);
          q += 2;
        }
        char x = lower(text[t]);
        if (x >= from && x <= to) found = true;
        ++q;
      }
      if (q < pattern.size()) {  // a closed set
        // Fails when a plain set lacks the character or a negated one has it.
        if (found == negate) return false;
        p = q + 1;
        ++t;
        continue;
      }
      // An unclosed '[' is an ordinary character.
    }
    if (c == '\\' && p + 3 < pattern.size() && pattern[p + 1] == 'x' && hexValue(pattern[p + 2]) >= 0 &&
        hexValue(pattern[p + 3]) >= 0) {
      // Case is ignored for a decoded byte too: \x41 becomes 'A' below and matches 'a'. A
      // backslash that ends the pattern fits neither branch and stands for itself.
      c = static_cast<char>(hexValue(pattern[p + 2]) * 16 + hexValue(pattern[p + 3]));
      p += 3;
    } else if (c == '\\' && p + 1 < pattern.size()) {
      c = pattern[++p];
    }
    if (lower(c) != lower(text[t])) return false;
    ++p;
    ++t;
  }
  return t == text.size();
}

// The name's bytes without trailing blanks; a headerless block's made-up name.
std::string rawName(const ZxFile& file) {
  if (file.headerless) {
    char name[16];
    // At least three digits: index 7 gives "block007", 1234 gives "block1234".
    std::snprintf(name, sizeof name, "block%03d", file.index);
    return name;
  }
  return std::string(trimmedName(file));
}

// escapedBytes(bytes) appended to out: the printable bytes in runs, each at once.
void appendEscaped(std::string& out, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    size_t run = i;
    while (run < bytes.size() && keptAsItIs(bytes[run])) ++run;
    out.append(bytes.substr(i, run - i));
    if (run == bytes.size()) break;
    auto b = static_cast<unsigned char>(bytes[run]);
    if (b == '\\') {
      out += "\\\\";
    } else {
      // Room for the backslash, the x, two digits and the closing zero.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
    i = run + 1;
  }
}

// A CP/M file's extension without its blanks; empty for a TR-DOS-style name.
std::string_view cpmExtension(const ZxFile& file) {
  std::string_view ext = file.extension;
  while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
  return ext;
}

}  // namespace

std::string escapedBytes(std::string_view bytes) {
  std::string out;
  appendEscaped(out, bytes);
  return out;
}

std::string displayName(const ZxFile& file) {
  std::string name;
  if (file.headerless) name = rawName(file);
  else appendEscaped(name, trimmedName(file));
  if (!file.extension.empty()) {
    std::string_view ext = cpmExtension(file);
    if (!ext.empty()) {
      name.push_back('.');
      appendEscaped(name, ext);
    }
    // A CP/M name of blanks alone still names a file (and a host file): its first blank shown.
    return name.empty() ? "\\x20" : name;
  }
  name.push_back('.');
  appendEscaped(name, std::string_view(reinterpret_cast<const char*>(&file.type), 1));
  return name;
}

bool patternMatches(std::string_view pattern, std::string_view text) { return matchFrom(pattern, 0, text, 0); }

bool nameMatches(std::string_view pattern, const ZxFile& file) {
  std::string name = rawName(file);
  // The dot is looked for in the pattern as written, so \x2E does not count as one and such a
  // pattern is still tried against the name alone.
  if (pattern.find('.') == std::string_view::npos) return patternMatches(pattern, name);
  if (!file.extension.empty()) return patternMatches(pattern, name + "." + std::string(cpmExtension(file)));
  return patternMatches(pattern, name + "." + static_cast<char>(file.type));
}

bool parseDiskName(std::string_view text, uint8_t (&name8)[8], uint8_t& type) {
  // The last dot separates the type, so a name may hold dots itself: "a.b.C" is the name "a.b"
  // with type 'C'.
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string name;
  std::string typeText;
  if (!unescape(text.substr(0, dot), name) || !unescape(text.substr(dot + 1), typeText)) return false;
  if (name.empty() || name.size() > 8 || typeText.size() != 1) return false;
  // Reached after the checks have passed, so a refused name leaves name8 and type untouched. The
  // limit of 8 counts bytes after unescaping: "\x01.C" has a name of one byte and seven blanks.
  for (size_t i = 0; i < 8; ++i) name8[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
  type = static_cast<uint8_t>(typeText[0]);
  return true;
}

}  // namespace tool
