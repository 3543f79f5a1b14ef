/*
 * Walks the line once and builds one word at a time. Quoted and unquoted stretches that touch add
 * to the same word; a blank or the end of the line finishes it. On an error the words finished so
 * far stay in the result, so callers need to look at error before they use words.
 */
#include "frontend/commandwords.h"

namespace frontend {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Inside double quotes a backslash escapes only these; before anything else it stays.
bool escapableInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n'; }

}  // namespace

CommandWords splitCommandWords(std::string_view line) {
  CommandWords result;
  std::string word;
  bool inWord = false;  // a word has begun, perhaps as empty quotes
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (isBlank(c)) {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    // Set before any character is added, so that '' or "" still gives a word, an empty one.
    inWord = true;
    if (c == '\\') {
      if (i + 1 == line.size()) {
        result.error = "a backslash ends the command";
        return result;
      }
      if (line[i + 1] != '\n') word += line[i + 1];  // backslash-newline joins lines
      i += 2;
    } else if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      if (close == std::string_view::npos) {
        result.error = "a ' quote is not closed";
        return result;
      }
      word.append(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == line.size()) {
          result.error = "a \" quote is not closed";
          return result;
        }
        if (line[i] == '"') break;
        // Inside the quotes \$ becomes $, while \d keeps both of its characters.
        if (line[i] == '\\' && i + 1 < line.size() && escapableInDoubleQuotes(line[i + 1])) {
          ++i;
          if (line[i] == '\n') continue;
        }
        word += line[i];
      }
      ++i;
    } else {
      word += c;
      ++i;
    }
  }
  if (inWord) result.words.push_back(std::move(word));
  return result;
}

}  // namespace frontend
