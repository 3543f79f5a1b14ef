/*
 * Turns the host names of one directory into DOS 8.3 names and compares DOS path components with
 * them. A batch of names passes through ShortNameTable::add twice: valid 8.3 names are claimed in
 * capitals first, then each entry left over is cut to a prefix and extension and numbered until a
 * claim succeeds. Claims, lookups and removals share one open-addressed hash table, whose probing
 * relies on makeRoom leaving empty slots. Lookups compare bytes exactly, so a component has to go
 * through normalComponent before it is looked up. Wildcard matching needs no table and works on
 * blank-padded 11-character forms.
 */
#include "platform/dos/names.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::dos {

namespace {

constexpr size_t nameLength = 8;
constexpr size_t extensionLength = 3;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

// The valid characters of text in capitals, at most limit of them.
std::string validCharacters(std::string_view text, size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() == limit) break;
    if (isNameCharacter(c)) out.push_back(upper(c));
  }
  return out;
}

// The alias parts of a host name: leading dots do not count, the extension is what
// follows the last dot.
struct AliasParts {
  std::string prefix;     // valid characters of the name part, at most 6 (room for "~N")
  std::string extension;  // first three valid characters of the extension
};

// For ".config.tar.gz" the leading dot is skipped, the last dot splits off "gz", and "config.tar"
// loses its dot and stops at six characters: prefix "CONFIG", extension "GZ".
AliasParts aliasParts(std::string_view host) {
  size_t first = host.find_first_not_of('.');
  std::string_view rest = first == std::string_view::npos ? std::string_view() : host.substr(first);
  size_t dot = rest.rfind('.');
  std::string_view base = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  AliasParts parts{validCharacters(base, nameLength - 2), validCharacters(extension, extensionLength)};
  if (parts.prefix.empty()) parts.prefix = "_";  // nothing usable (all UTF-8, blanks, control bytes)
  return parts;
}

std::string aliasName(const AliasParts& parts, unsigned number) {
  // The number takes the room it needs from the prefix, which keeps at least one character.
  std::string tail = "~" + std::to_string(number);
  // "~1" leaves room for all six prefix characters, "~12" for five. From seven digits on one
  // character stays and the name part outgrows eight; eight digits with a full extension give 1 +
  // 9 + 4 = 14 characters, which is longestName.
  size_t kept = tail.size() < nameLength ? nameLength - tail.size() : 1;
  std::string name = parts.prefix.substr(0, kept) + tail;
  if (!parts.extension.empty()) name += "." + parts.extension;
  return name;
}

// The blank-padded 8 + 3 form that find first compares, with "*" spread to "?".
std::array<char, nameLength + extensionLength> paddedForm(std::string_view name) {
  std::array<char, nameLength + extensionLength> form;
  form.fill(' ');
  // The dots of "." and ".." belong to the name part; splitting there would leave it blank.
  size_t dot = isDotEntry(name) ? std::string_view::npos : name.find('.');
  auto fill = [&form](std::string_view part, size_t offset, size_t length) {
    for (size_t i = 0; i < length && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (size_t j = i; j < length; ++j) form[offset + j] = '?';
        return;
      }
      form[offset + i] = upper(part[i]);
    }
  };
  fill(name.substr(0, dot), 0, nameLength);
  if (dot != std::string_view::npos) fill(name.substr(dot + 1), nameLength, extensionLength);
  return form;
}

std::string_view trimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "name .ext " -> "name.ext", "NAME." -> "NAME", the case kept.
std::string trimmedComponent(std::string_view component) {
  if (isDotEntry(component)) return std::string(component);
  // The split is at the first dot, so "a.b.c" keeps "b.c" as its extension, which isShortName then
  // rejects because a dot is no name character.
  size_t dot = component.find('.');
  std::string out(trimTrailingBlanks(component.substr(0, dot)));
  if (dot != std::string_view::npos) {
    std::string_view extension = trimTrailingBlanks(component.substr(dot + 1));
    if (!extension.empty()) out += "." + std::string(extension);
  }
  return out;
}

}  // namespace

bool isNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its string, so '\0' has to be ruled out first.
  return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool isShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > nameLength || extension.size() > extensionLength) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;  // "NAME." is no host 8.3 name
  for (char c : base)
    if (!isNameCharacter(c)) return false;
  for (char c : extension)
    if (!isNameCharacter(c)) return false;
  return true;
}

std::vector<std::string> shortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string_view> names(hostNames.begin(), hostNames.end());
  std::vector<uint32_t> owners(hostNames.size());
  // The table lives only for this call, so the owners are mere placeholders.
  for (size_t i = 0; i < owners.size(); ++i) owners[i] = static_cast<uint32_t>(i);
  return ShortNameTable().add(names, owners);
}

namespace {

uint64_t hashOf(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325;
  for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3;
  // Slots are picked by the low bits of the hash, so the high bits are folded into them.
  return hash ^ (hash >> 29);
}

}  // namespace

size_t ShortNameTable::position(std::string_view name) const {
  // With no slots yet the result is 0, which equals slots_.size() and so still reads as not found.
  if (slots_.empty() || name.size() > longestName) return slots_.size();
  size_t mask = slots_.size() - 1;
  for (size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.kind == Kind::empty) return slots_.size();
    // A given-up own name is stepped over rather than ending the search, since other names may
    // have been placed beyond it. A given-up alias still matches here.
    if (slot.kind != Kind::gone && slot.view() == name) return at;
  }
}

bool ShortNameTable::claim(std::string_view name, uint32_t owner, bool alias) {
  if (name.size() > longestName) return false;
  // Growing moves every slot, so it has to come before any pointer or index into slots_ is taken.
  makeRoom(1);
  size_t mask = slots_.size() - 1;
  Slot* free = nullptr;
  size_t at = hashOf(name) & mask;
  for (;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.kind == Kind::empty) break;
    if (slot.kind == Kind::gone) {
      // The first reusable slot is only remembered; the probe goes on to an empty slot, because
      // the same name may still stand further along.
      if (free == nullptr) free = &slot;
    } else if (slot.view() == name) {
      return false;
    }
  }
  if (free == nullptr) {
    free = &slots_[at];
    // A reused slot was already counted when it was first filled, so only a formerly empty one
    // adds to used_.
    ++used_;
  }
  std::copy(name.begin(), name.end(), free->name);
  free->length = static_cast<uint8_t>(name.size());
  free->kind = alias ? Kind::alias : Kind::own;
  free->owner = owner;
  return true;
}

void ShortNameTable::makeRoom(size_t more) {
  // At most four slots in five taken, given-up names included.
  size_t size = slots_.empty() ? 16 : slots_.size();
  while ((used_ + more) * 5 > size * 4) size *= 2;
  // 16 slots hold 12 names (60 <= 64); a thirteenth (65 > 64) doubles them. The empty slots that
  // remain are what ends the probe loops.
  if (size == slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  used_ = 0;
  size_t mask = size - 1;
  for (const Slot& slot : old) {
    // Rebuilding is where given-up own names finally leave the table. Given-up aliases are copied
    // along, or their names could be claimed again.
    if (slot.kind == Kind::empty || slot.kind == Kind::gone) continue;
    size_t at = hashOf(slot.view()) & mask;
    while (slots_[at].kind != Kind::empty) at = (at + 1) & mask;
    slots_[at] = slot;
    ++used_;
  }
}

std::vector<std::string> ShortNameTable::add(const std::vector<std::string_view>& hostNames,
                                             const std::vector<uint32_t>& owners) {
  std::vector<std::string> names(hostNames.size());
  add(
      hostNames.size(), [&](size_t i) { return hostNames[i]; }, [&](size_t i) { return owners[i]; },
      [&](size_t i, std::string_view name) { names[i] = name; });
  return names;
}

void ShortNameTable::add(size_t count, const std::function<std::string_view(size_t)>& hostName,
                         const std::function<uint32_t(size_t)>& owner,
                         const std::function<void(size_t, std::string_view)>& named) {
  // Each entry claims at most one name, so with this room made the claims below do not grow the
  // table again.
  makeRoom(count);
  // Valid 8.3 names first, so that no alias takes a name that a file already shows.
  std::vector<bool> own(count);
  for (size_t i = 0; i < count; ++i) {
    std::string_view host = hostName(i);
    if (!isShortName(host)) continue;
    std::string name = upperCase(host);
    // The claim fails when the capitals are taken, in this batch or earlier: after "README.TXT",
    // "readme.txt" goes on to the second pass and becomes "README~1.TXT" if that is free.
    own[i] = claim(name, owner(i), false);
    if (own[i]) named(i, name);
  }
  // Then the aliases, in host-name order. Each prefix and extension keeps its last
  // number, so that a directory of thousands of similar names stays linear.
  for (size_t i = 0; i < count; ++i) {
    if (own[i]) continue;
    AliasParts parts = aliasParts(hostName(i));
    // Prefix and extension hold no dots themselves, so the joined key is unambiguous.
    unsigned& number = lastNumber_[parts.prefix + "." + parts.extension];
    std::string name;
    // A number can be taken by a real file called "README~1.TXT", or by another prefix once
    // shortened: "ABCDEF" and "ABCDEG" both give "ABCDE~10". The loop then moves to the next
    // number, and the skipped one is not tried again for this key.
    do name = aliasName(parts, ++number);
    while (!claim(name, owner(i), true));
    named(i, name);
  }
}

void ShortNameTable::remove(const std::string& dosName) {
  size_t at = position(dosName);
  if (at == slots_.size()) return;
  // An alias keeps its slot without an owner, so later claims of it fail; an own name's slot
  // becomes reusable.
  if (slots_[at].kind == Kind::alias)
    slots_[at].owner = noOwner;
  else
    slots_[at].kind = Kind::gone;
}

uint32_t ShortNameTable::owner(const std::string& dosName) const {
  size_t at = position(dosName);
  // An unknown name and a given-up alias give the same answer.
  return at == slots_.size() ? noOwner : slots_[at].owner;
}

std::string normalComponent(std::string_view component) { return upperCase(trimmedComponent(component)); }

std::string newFileName(std::string_view component) {
  std::string name = trimmedComponent(component);
  // Wildcards, "." and ".." all end up empty here, as none of them passes isShortName.
  return isShortName(name) ? name : std::string();
}

bool hasWildcard(std::string_view component) { return component.find_first_of("*?") != std::string_view::npos; }

bool matchesPattern(std::string_view pattern, std::string_view dosName) {
  // A "?" in the pattern also matches the blank padding, so "GAME?.TAP" finds "GAME.TAP" as well
  // as "GAME1.TAP".
  auto wanted = paddedForm(pattern);
  auto name = paddedForm(dosName);
  for (size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  return true;
}

bool matchesEveryName(std::string_view pattern) {
  // "*" alone pads to eight "?" and three blanks, so it does not count as matching everything.
  auto wanted = paddedForm(pattern);
  return std::all_of(wanted.begin(), wanted.end(), [](char c) { return c == '?'; });
}

}  // namespace platform::dos
