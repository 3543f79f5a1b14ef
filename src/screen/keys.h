#pragma once
// The one key reader and the key state it leaves for whoever runs next.
#include <cstdint>

extern uint8_t lastKeyExtended;  // 1 when the last key had no character code
extern uint8_t lastKeyCode;      // its character, or its scan code when extended

// Waits for one key. After Ctrl+Break it echoes ^C and ends the program with code 255.
void readKey();
// How many keys readKey has returned so far: by it a caller sees whether what it called
// waited for a key, whose key state is then the one left behind.
uint32_t keysRead();

// Characters.
constexpr uint8_t keyBackspace = 0x08;
constexpr uint8_t keyTab = 0x09;
constexpr uint8_t keyCtrlEnter = 0x0A;
constexpr uint8_t keyEnter = 0x0D;
constexpr uint8_t keyEsc = 0x1B;
constexpr uint8_t keySpace = 0x20;
constexpr uint8_t keyStar = 0x2A;
constexpr uint8_t keyPlus = 0x2B;
constexpr uint8_t keyMinus = 0x2D;
// Scan codes of extended keys.
constexpr uint8_t scanAltD = 0x20;
constexpr uint8_t scanAltX = 0x2D;
constexpr uint8_t scanF1 = 0x3B;
constexpr uint8_t scanF2 = 0x3C;
constexpr uint8_t scanF3 = 0x3D;
constexpr uint8_t scanF4 = 0x3E;
constexpr uint8_t scanF5 = 0x3F;
constexpr uint8_t scanF6 = 0x40;
constexpr uint8_t scanF7 = 0x41;
constexpr uint8_t scanF8 = 0x42;
constexpr uint8_t scanF10 = 0x44;
constexpr uint8_t scanHome = 0x47;
constexpr uint8_t scanUp = 0x48;
constexpr uint8_t scanPgUp = 0x49;
constexpr uint8_t scanLeft = 0x4B;
constexpr uint8_t scanRight = 0x4D;
constexpr uint8_t scanEnd = 0x4F;
constexpr uint8_t scanDown = 0x50;
constexpr uint8_t scanPgDn = 0x51;
constexpr uint8_t scanIns = 0x52;
constexpr uint8_t scanDel = 0x53;
constexpr uint8_t scanAltF1 = 0x68;
constexpr uint8_t scanAltF2 = 0x69;

inline bool extendedKey(uint8_t scan) { return lastKeyExtended == 1 && lastKeyCode == scan; }
