/*
 * Turns a number into a temporary's name and recognises such names again, ignoring case. Both
 * directions draw on the same stem and marks, so changing either constant changes what is made and
 * what is recognised together.
 */
#include "files/temporaries.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view temporaryStem = "Velmora!.$";  // then two of these, "00" first
constexpr std::string_view temporaryMarks = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The swap image that packing once kept in the start-up directory.
constexpr std::string_view oldSwapName = "Velmora!.Swp";

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

const size_t temporaryNames = temporaryMarks.size() * temporaryMarks.size();

std::string temporaryName(size_t n) {
  const size_t marks = temporaryMarks.size();
  // n as two base-36 digits, the high one first: 35 ends in "0Z", 36 in "10", 1295 in "ZZ".
  return std::string(temporaryStem) + temporaryMarks[n / marks % marks] + temporaryMarks[n % marks];
}

bool isTemporaryName(std::string_view name) {
  if (sameLetters(name, oldSwapName)) return true;
  size_t stem = temporaryStem.size();
  auto mark = [](char c) {
    return temporaryMarks.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) != std::string_view::npos;
  };
  // The length is tested first, which keeps both mark lookups inside name.
  return name.size() == stem + 2 && sameLetters(name.substr(0, stem), temporaryStem) && mark(name[stem]) &&
         mark(name[stem + 1]);
}
