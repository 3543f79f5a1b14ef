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
    if (value < 0 || value > maxSmall) return wideNumber(value);
    used_ += putSmall(room(5), static_cast<uint32_t>(value));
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
  // Most numbers of a listing are small: they are written by hand, the others by to_chars.
  static constexpr uint32_t maxSmall = 99999;
  static size_t putSmall(char* at, uint32_t value) {
    size_t digits = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : 5;
    for (size_t k = digits; k-- > 0; value /= 10) at[k] = static_cast<char>('0' + value % 10);
    return digits;
  }
  void wideNumber(int64_t value);
  char* room(size_t count) {
    if (block_.size() - used_ < count) grow(count);
    return block_.data() + used_;
  }
  void grow(size_t count);

  std::string block_;  // its size is the room; the text is its first used_ bytes
  size_t used_ = 0;
};

}  // namespace tool
