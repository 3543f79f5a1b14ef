#pragma once
// JSON text written in place at the end of one growing block: a listing of many containers
// is built without a string of its own for any part of it.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tool {

class JsonText {
 public:
  static constexpr size_t maxDigits = 20;  // of an int64_t, its sign included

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
    used_ += static_cast<size_t>(putNumber(at, value) - at);
  }
  void boolean(bool value) { raw(value ? std::string_view("true") : std::string_view("false")); }
  // A JSON string: '"' and '\' escaped, control characters (C1 ones too) as \u00XX, UTF-8
  // text as it is, and a byte that is not UTF-8 as the code point of its value.
  void string(std::string_view text);
  // "[n,n,...]", each byte as its value.
  void bytesArray(std::string_view bytes) {
    char* at = room(bytesArrayBound(bytes));
    used_ += static_cast<size_t>(putBytesArray(at, bytes) - at);
  }
  static size_t bytesArrayBound(std::string_view bytes) { return 2 + 4 * bytes.size(); }

  // A part of known greatest length (each number counted as maxDigits, each byte of an
  // array as 4, and 2 for its brackets) written through a cursor of its own, which the
  // compiler keeps in a register: the text learns of it when the run ends. A string written
  // meanwhile goes through the text, and the run takes its room again after it.
  class Run {
   public:
    Run(JsonText& text, size_t most) : text_(text), most_(most), at_(text.room(most)) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { text_.used_ = static_cast<size_t>(at_ - text_.block_.get()); }
    void raw(std::string_view text) {
      std::memcpy(at_, text.data(), text.size());
      at_ += text.size();
    }
    void raw(char c) { *at_++ = c; }
    void number(int64_t value) { at_ = putNumber(at_, value); }
    void boolean(bool value) { raw(value ? std::string_view("true") : std::string_view("false")); }
    void bytesArray(std::string_view bytes) { at_ = putBytesArray(at_, bytes); }
    void string(std::string_view text) {
      text_.used_ = static_cast<size_t>(at_ - text_.block_.get());
      text_.string(text);
      at_ = text_.room(most_);
    }

   private:
    JsonText& text_;
    size_t most_;
    char* at_;
  };

  std::string_view text() const { return {block_.get(), used_}; }
  size_t size() const { return used_; }
  void clear() { used_ = 0; }

 private:
  // Most numbers of a listing are small: they are written by hand, the others by to_chars.
  static char* putNumber(char* at, int64_t value) {
    if (value < 0 || value > 99999) return std::to_chars(at, at + maxDigits, value).ptr;
    auto left = static_cast<uint32_t>(value);
    size_t digits = left < 10 ? 1 : left < 100 ? 2 : left < 1000 ? 3 : left < 10000 ? 4 : 5;
    for (size_t k = digits; k-- > 0; left /= 10) at[k] = static_cast<char>('0' + left % 10);
    return at + digits;
  }
  static char* putBytesArray(char* at, std::string_view bytes);
  char* room(size_t count) {
    if (capacity_ - used_ < count) grow(count);
    return block_.get() + used_;
  }
  void grow(size_t count);

  // Exactly capacity_ bytes, so that a run that wrote past its room is caught where memory
  // is checked; the text is the first used_ of them.
  std::unique_ptr<char[]> block_;
  size_t capacity_ = 0;
  size_t used_ = 0;
};

}  // namespace tool
