// Arbitrary terminal input into the key decoder. A byte FEh stands for the escape
// timeout expiring there (FEh never starts a UTF-8 character, so nothing is lost).
// Every key that comes out must be a BIOS pair the decoder is meant to give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/bioskeys.h"
#include "frontend/terminal/keydecoder.h"

namespace {

bool validExtendedScan(uint8_t scan) {
  for (uint8_t s : frontend::bios::altLetterScans)
    if (s == scan) return true;
  if (scan >= 0x3B && scan <= 0x44) return true;  // F1..F10
  if (scan >= 0x68 && scan <= 0x71) return true;  // Alt+F1..Alt+F10
  for (auto key : {frontend::bios::home, frontend::bios::up, frontend::bios::pgUp, frontend::bios::left,
                   frontend::bios::right, frontend::bios::end, frontend::bios::down, frontend::bios::pgDn,
                   frontend::bios::ins, frontend::bios::del})
    if (key.scanCode == scan) return true;
  return false;
}

void check(const frontend::DecodedKey& key) {
  if (key.ctrlBreak || key.suspend) {  // signals, not keys: no key press with them
    if (key.press.character != 0 || key.press.scanCode != 0 || (key.ctrlBreak && key.suspend)) std::abort();
  } else if (key.press.character == 0 && !validExtendedScan(key.press.scanCode)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  frontend::KeyDecoder decoder;
  std::vector<frontend::DecodedKey> keys;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE) {
      decoder.timeout(keys);
      if (decoder.pending()) std::abort();
    } else {
      decoder.feed(data[i], keys);
    }
  }
  decoder.timeout(keys);
  if (decoder.pending()) std::abort();
  // Esc Esc and Esc-then-key give two keys for two bytes; nothing gives more.
  if (keys.size() > size + 1) std::abort();
  for (const auto& key : keys) check(key);
  return 0;
}
