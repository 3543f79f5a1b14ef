// Declared by hand, not included: the include check passes, the link must not.
namespace screen {
void showMessage(const char* text);
}

namespace zxformats {
void reportDamage() { screen::showMessage("damaged"); }
}  // namespace zxformats
