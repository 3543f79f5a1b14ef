#pragma once
// A table of keys and what each does, as the panels and the main loop keep their keys.
#include <cstddef>
#include <cstdint>

#include "panel/commandresult.h"
#include "screen/keys.h"

// The key as readKey leaves it: the extended flag and the character or scan code.
template <typename Target>
struct KeyAction {
  uint8_t extended;
  uint8_t code;
  CommandResult (*action)(Target&);
};

// Runs the action of the table's entry for the last key read; a key without one does
// nothing and asks for nothing.
template <typename Target, size_t N>
CommandResult actOnKey(const KeyAction<Target> (&table)[N], Target& target) {
  for (const KeyAction<Target>& key : table) {
    if (lastKeyExtended == key.extended && lastKeyCode == key.code) return key.action(target);
  }
  return CommandResult::none();
}
