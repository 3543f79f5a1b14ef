#pragma once
// 8.3 names: how the host names of one directory look to DOS, and how a DOS path
// component is compared with them. Pure functions; the directory cache applies them.
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

// True for a character DOS allows in a file name (either case; ASCII only, since host
// names are UTF-8 and DOS names are code page 437).
bool isNameCharacter(char c);

// True when name already is a valid 8.3 name: 1 to 8 name characters, optionally a dot
// and 1 to 3 more. Letters of either case count.
bool isShortName(std::string_view name);

// The DOS names of the entries of one directory, given their host names in host-name
// order (the result is in the same order). A valid 8.3 name is shown in capitals; the
// first of several host names with the same capitals keeps it. Every other name gets
// an alias "PREFIX~N.EXT", numbered in host-name order from 1, never taking a name
// that another entry shows.
std::vector<std::string> shortNames(const std::vector<std::string>& hostNames);

// A DOS path component in the form the name tables hold: capitals, trailing blanks
// dropped, and "NAME." (an empty extension) read as "NAME".
std::string normalComponent(std::string_view component);

// The host name of a file that the program creates under component: the name with the
// case it was given, trailing blanks and an empty extension's dot dropped; empty when
// that is no valid 8.3 name.
std::string newFileName(std::string_view component);

// True when the component holds a wildcard ("*" or "?").
bool hasWildcard(std::string_view component);

// Find-first matching of a DOS name against a pattern such as "*.*", "*.TRD" or
// "GAME?.TAP", the way DOS compares the blank-padded 8 + 3 forms (so "*" alone matches
// only names without an extension). Both are compared in capitals.
bool matchesPattern(std::string_view pattern, std::string_view dosName);

}  // namespace platform::dos
