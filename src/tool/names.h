#pragma once
// File names inside a container as every command writes them: "name.T", the name's trailing
// blanks trimmed, unprintable bytes and the backslash escaped as \xNN and \\.
#include <cstdint>
#include <string>
#include <string_view>

#include "containers/container.h"

namespace tool {

std::string escapedBytes(std::string_view bytes);
// "name.T"; a headerless tape block is "blockNNN" with its block number.
std::string displayName(const ZxFile& file);
// The name's bytes without their trailing blanks.
inline std::string_view trimmedName(const ZxFile& file) {
  std::string_view name = file.nameBytes;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}
// A byte that escapedBytes keeps as it is: a printable one other than the backslash.
inline bool keptAsItIs(char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }
// Whether displayName(file) is trimmedName(file), a dot and the type byte just as they are:
// a TR-DOS-style name whose bytes and type are all kept as they are.
inline bool shownAsItIs(const ZxFile& file) {
  if (file.headerless || !file.extension.empty() || !keptAsItIs(static_cast<char>(file.type))) return false;
  for (char c : trimmedName(file))
    if (!keptAsItIs(c)) return false;
  return true;
}
// Shell-style pattern (*, ?, [set], \ before a character takes it as it is, \xNN is that
// byte) against the name's bytes and type, ignoring case; the written form of a name thus
// finds it. A pattern with no dot matches the name part alone.
bool nameMatches(std::string_view pattern, const ZxFile& file);
bool patternMatches(std::string_view pattern, std::string_view text);
// The 8 blank-padded TR-DOS name bytes and the type of "name.T" (escapes undone); false
// when the name is empty or longer than 8 bytes, or the type is not one byte.
bool parseDiskName(std::string_view text, uint8_t (&name8)[8], uint8_t& type);

}  // namespace tool
