#pragma once
// JSON text written in place at the end of one growing block: a listing of many containers
// is built without a string of its own for any part of it.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tool {

class JsonText {
 public:
  // Text that is JSON as it stands (punctuation, member names, literals).
  void raw(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  void raw(char c) {
    *room(1) = c;
    ++used_;
  }
  void number(int64_t value) {
    char* at = room(maxDigits);
    used_ += static_cast<size_t>(std::to_chars(at, at + maxDigits, value).ptr - at);
  }
  void boolean(bool value) { raw(value ? std::string_view("true") : std::string_view("false")); }
  // A JSON string: '"' and '\' escaped, control characters (C1 ones too) as \u00XX, UTF-8
  // text as it is, and a byte that is not UTF-8 as the code point of its value.
  void string(std::string_view text);
  // "[n,n,...]", each byte as its value.
  void bytesArray(std::string_view bytes);

  std::string_view text() const { return {block_.data(), used_}; }
  size_t size() const { return used_; }
  void clear() { used_ = 0; }

 private:
  static constexpr size_t maxDigits = 20;  // of an int64_t, its sign included
  char* room(size_t count) {
    if (block_.size() - used_ < count) grow(count);
    return block_.data() + used_;
  }
  void grow(size_t count);

  std::string block_;  // its size is the room; the text is its first used_ bytes
  size_t used_ = 0;
};

}  // namespace tool
