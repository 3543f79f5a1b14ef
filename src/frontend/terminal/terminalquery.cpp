/*
 * Sends the picture query and sorts the terminal's answers from typed bytes. After send, receive
 * gathers input in held_, and settle parses that whole buffer afresh on each call, so an answer
 * split over several reads is joined. The device attributes answer or the deadline ends the wait.
 */
#include "frontend/terminal/terminalquery.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace frontend {

// A one-pixel image query, id 31, then DA1.
const std::string_view pictureQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

QueryReplies parseQueryReplies(std::string_view bytes) {
  QueryReplies r;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string_view rest = bytes.substr(i);
    if (rest.substr(0, 3) == "\x1b_G") {
      size_t end = rest.find("\x1b\\");
      if (end == std::string_view::npos) break;  // cut off: no answer yet
      std::string_view body = rest.substr(3, end - 3);
      // Other graphics replies, such as an error for id 31, are still consumed and stay out of
      // other.
      if (body.substr(0, 5) == "i=31;" && body.substr(5, 2) == "OK") r.kitty = true;
      i += end + 2;
      continue;
    }
    if (rest.substr(0, 3) == "\x1b[?") {
      size_t end = 3;
      while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';')) ++end;
      if (end < rest.size() && rest[end] == 'c') {
        std::string_view list = rest.substr(3, end - 3);
        // The first number is the terminal's class; the attributes follow it.
        size_t start = list.find(';');
        while (start != std::string_view::npos) {
          size_t next = list.find(';', start + 1);
          // Whole items are compared: for "62;4;22" start is 2 and next is 4, giving "4", while 14
          // or 42 would not match.
          if (list.substr(start + 1, next == std::string_view::npos ? next : next - start - 1) == "4") r.sixel = true;
          start = next;
        }
        r.complete = true;
        i += end + 1;
        continue;
      }
    }
    r.other.push_back(bytes[i]);
    ++i;
  }
  return r;
}

std::optional<PictureMode> pictureModeFromReplies(const QueryReplies& replies) {
  // Kitty wins when both protocols are reported.
  if (replies.kitty) return PictureMode::kitty;
  if (replies.sixel) return PictureMode::sixel;
  return std::nullopt;
}

void PendingQuery::send(int outFd, int timeoutMs) {
  for (size_t done = 0; done < pictureQuery.size();) {
    ssize_t n = write(outFd, pictureQuery.data() + done, pictureQuery.size() - done);
    // After a failed write pending_ is still unset, so nobody waits for an answer.
    if (n < 0 && errno != EINTR) return;
    if (n > 0) done += static_cast<size_t>(n);
  }
  pending_ = true;
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  held_.clear();
}

void PendingQuery::receive(std::string_view bytes) {
  if (pending_) held_.append(bytes);
}

int PendingQuery::waitMs() const {
  if (!pending_) return -1;
  // Rounded up, so that 0.4 ms left gives 1 and settle does not end the wait early.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<QueryReplies> PendingQuery::settle() {
  if (!pending_) return std::nullopt;
  QueryReplies replies = parseQueryReplies(held_);
  if (!replies.complete && waitMs() > 0) return std::nullopt;
  pending_ = false;
  held_.clear();
  return replies;
}

}  // namespace frontend
