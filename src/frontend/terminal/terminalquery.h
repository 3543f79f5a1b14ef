#pragma once
// Asking the terminal which pictures it shows: kitty's graphics query (a kitty-protocol
// terminal answers it; others ignore it) followed by the primary device attributes
// request, which every terminal of the VT100 line answers, so that its answer closes
// the exchange at once. A sixel terminal lists 4 among its attributes.
#include <chrono>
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

// The query on its way: the program goes on while the answer is awaited, and what the
// terminal sends meanwhile is held until the answer has come whole or the time is up, so
// that no part of an answer is taken for keys.
class PendingQuery {
 public:
  // Writes the query to outFd; the answer is awaited for timeoutMs from now.
  void send(int outFd, int timeoutMs);
  bool pending() const { return pending_; }
  // Bytes the terminal sent while the query is pending.
  void receive(std::string_view bytes);
  // Milliseconds until the wait is over; 0 when it is, -1 when nothing is pending.
  int waitMs() const;
  // Once the answer came whole or the time is up: the replies, the held bytes that were
  // no part of an answer among them, and the query is no longer pending.
  std::optional<QueryReplies> settle();

 private:
  bool pending_ = false;
  std::chrono::steady_clock::time_point deadline_{};
  std::string held_;
};

}  // namespace frontend
