#pragma once
// What a command asks of the main loop once it has returned: the loop folds together the
// results of one pass and honours them at the start of the next.
#include <cstdint>
#include <string_view>

// What a reload does with the marks of the DOS rows: a command that has taken the marks
// it acted on lets the rescan clear the rest, as a fresh listing has none; one that
// changed files the user did not mark (a pack, an emulator run) keeps every mark whose
// host file is still there.
enum class ReloadMarks : uint8_t { cleared, kept };

struct CommandResult {
  // Draw the title line, the key bar and both panels.
  uint8_t redrawPending = 0;
  // Read both panels' DOS lists again (a reload always redraws as well).
  uint8_t reloadPending = 0;
  // Whether that reload marks again every DOS row whose host file was marked.
  uint8_t reloadKeepsMarks = 0;
  // The key bar from now on, when a panel changed its mode; empty: the bar stays.
  std::string_view keyBarText;

  // Nothing to do: the command drew what it changed, or changed nothing.
  static constexpr CommandResult none() { return {}; }
  static constexpr CommandResult redraw() {
    CommandResult result;
    result.redrawPending = 1;
    return result;
  }
  static constexpr CommandResult reload(ReloadMarks marks) {
    CommandResult result = redraw();
    result.reloadPending = 1;
    result.reloadKeepsMarks = marks == ReloadMarks::kept ? 1 : 0;
    return result;
  }
  static constexpr CommandResult keyBar(std::string_view text) {
    CommandResult result;
    result.keyBarText = text;
    return result;
  }

  // Adds what a later command asked for. Marks are kept only when every reload asked for
  // since the last one was honoured wants that; the later key bar wins.
  CommandResult& operator|=(const CommandResult& later);
  bool operator==(const CommandResult&) const = default;
};
