#pragma once
// The main loop's flags and the key bar text, through which commands talk back to it.
#include <cstdint>
#include <string>
#include <string_view>

extern uint8_t redrawPending;
extern uint8_t reloadPending;
// Whether the pending reload marks again every DOS row whose host file was marked.
extern uint8_t reloadKeepsMarks;
extern std::string keyBarText;

extern const std::string_view dosKeyBarText;
extern const std::string_view imageKeyBarText;

// What a reload does with the marks of the DOS rows: a command that has taken the marks
// it acted on lets the rescan clear the rest, as a fresh listing has none; one that
// changed files the user did not mark (a pack, an emulator run) keeps every mark whose
// host file is still there.
enum class ReloadMarks : uint8_t { cleared, kept };

// Asks the main loop to read both panels again and redraw the screen on its next pass.
// Marks are kept only when every request since the last reload asked for that.
void requestReload(ReloadMarks marks);
