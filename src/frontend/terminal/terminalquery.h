#pragma once
// Asking the terminal which pictures it shows: kitty's graphics query (a kitty-protocol
// terminal answers it; others ignore it) followed by the primary device attributes
// request, which every terminal of the VT100 line answers, so that its answer closes
// the exchange at once. A sixel terminal lists 4 among its attributes.
#include <optional>
#include <string>
#include <string_view>

#include "frontend/terminal/picture.h"

namespace frontend {

// The bytes that ask.
extern const std::string_view pictureQuery;

struct QueryReplies {
  bool complete = false;  // the device attributes answer came
  bool kitty = false;     // the graphics query was answered OK
  bool sixel = false;     // the device attributes list 4
  std::string other;      // bytes that were no part of an answer (keys typed meanwhile)
};

// Takes the answers out of what the terminal sent.
QueryReplies parseQueryReplies(std::string_view bytes);

// The picture mode the answers name; none when they name no image protocol.
std::optional<PictureMode> pictureModeFromReplies(const QueryReplies& replies);

// Writes the query to the terminal on outFd and reads the answers from inFd (in raw
// mode) for up to timeoutMs.
QueryReplies askTerminal(int inFd, int outFd, int timeoutMs);

}  // namespace frontend
