#pragma once
// Key scripts of the headless front end: key names separated by blanks ("F5 Enter"),
// "quoted text" typed character by character, key=0xNN for a character and scan=0xNN
// for an extended key.
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace frontend {

struct ScriptKey {
  bool ctrlBreak = false;
  platform::KeyPress press{0, 0};
};

struct KeyScript {
  std::vector<ScriptKey> keys;
  std::string error;  // empty when the whole script was understood
};

// Quoted text is taken as UTF-8 and typed as code page 437 characters.
KeyScript parseKeyScript(std::string_view script);

}  // namespace frontend
