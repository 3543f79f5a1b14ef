#pragma once
// 8.3 names: how the host names of one directory look to DOS, and how a DOS path
// component is compared with them. Pure functions; the directory cache applies them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The DOS names of one directory over the life of the process. Entries that appear are
// named as shortNames names a directory (their own 8.3 names first, then aliases in the
// order given); a name stays with its entry until the entry goes, and an alias number
// once given is never given again in the directory, so that a name the user saw never
// comes to mean another file. Each name leads to an owner number chosen by the caller.
class ShortNameTable {
 public:
  static constexpr uint32_t noOwner = UINT32_MAX;
  // Names the new entries hostNames (in host-name order), owned by owners[i].
  std::vector<std::string> add(const std::vector<std::string_view>& hostNames, const std::vector<uint32_t>& owners);
  // The same for count entries told by their place i: hostName(i), owner(i), and named(i,
  // its DOS name) once it is named.
  void add(size_t count, const std::function<std::string_view(size_t)>& hostName,
           const std::function<uint32_t(size_t)>& owner, const std::function<void(size_t, std::string_view)>& named);
  // Gives up the name of an entry that went: its own 8.3 name may be given again, an alias never.
  void remove(const std::string& dosName);
  // The owner of a name in normal form, or noOwner.
  uint32_t owner(const std::string& dosName) const;
  // The longest name given: an 8.3 name, or an alias numbered below 100,000,000.
  static constexpr size_t longestName = 14;

 private:
  enum class Kind : uint8_t { empty, own, alias, gone };  // gone: an own name given up
  // One name in 20 bytes, since a directory may hold tens of thousands; an alias given
  // up stays, owned by noOwner.
  struct Slot {
    char name[longestName];
    uint8_t length = 0;
    Kind kind = Kind::empty;
    uint32_t owner = noOwner;
    std::string_view view() const { return {name, length}; }
  };
  // The place of a name in slots_; slots_.size() when it has none.
  size_t position(std::string_view name) const;
  // Gives the name to owner; false when it is taken, or an alias that was given up.
  bool claim(std::string_view name, uint32_t owner, bool alias);
  void makeRoom(size_t more);

  std::vector<Slot> slots_;  // open addressing, a power of two of them
  size_t used_ = 0;          // slots not empty
  std::unordered_map<std::string, unsigned> lastNumber_;  // per alias prefix and extension
};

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
// True when the pattern matches every name ("*.*", "????????.???").
bool matchesEveryName(std::string_view pattern);

}  // namespace platform::dos
