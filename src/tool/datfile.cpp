/*
 * Turns a catalogue's text into a list of DatRom entries and looks files up in it by hash. The
 * first significant character picks the parser: one walks an XML tree, the other a stream of
 * words, and both hand finished entries to the same add callback. Fields from either form pass
 * through setField, which normalises them so that they compare directly with computed hashes.
 * Adding an entry also indexes it under each hash it has, and a lookup goes from an index back to
 * the list and then checks the whole entry.
 */
#include "tool/datfile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <functional>

#include "platform/runtimelibrary.h"

namespace tool {

namespace {

std::string lowered(std::string text) {
  // tolower takes only unsigned char values or EOF, so a negative char from a byte above 127 is
  // cast first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isHex(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A hash or size field as the catalogue writes it; a field that is malformed is left out,
// so that it neither matches nor refuses a file.
void setField(DatRom& rom, const std::string& key, const std::string& value) {
  // Hashes are compared as strings with hexOf's lower-case output, so upper-case digits must be
  // folded here; only the name keeps its original case.
  std::string v = lowered(value);
  if (key == "size") {
    uint64_t n = 0;
    auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The number must use up the whole field: "6912" is taken, while "6912b" stops one character
    // early and leaves the size unset.
    if (error == std::errc() && end == v.data() + v.size() && !v.empty()) rom.size = n;
  } else if (key == "crc" && isHex(v, 8)) {
    // Eight hexadecimal digits reach at most ffffffff, so the cast to 32 bits loses nothing and
    // stoul cannot throw.
    rom.crc32 = static_cast<uint32_t>(std::stoul(v, nullptr, 16));
  } else if (key == "md5" && isHex(v, 32)) {
    rom.md5 = v;
  } else if (key == "sha1" && isHex(v, 40)) {
    rom.sha1 = v;
  } else if (key == "name") {
    rom.name = value;
  }
}

// The text form's words: bare words, quoted strings (with \" and \\ inside) and parentheses.
class Words {
 public:
  // Only a reference is kept, so the text must outlive this object.
  explicit Words(const std::string& text) : text_(text) {}
  // The next word, or false at the end; quoted() tells whether it was a string.
  bool next(std::string& word) {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    if (at_ == text_.size()) return false;
    word.clear();
    char c = text_[at_];
    if (c == '(' || c == ')') {
      word = c;
      ++at_;
      // Clearing the flag lets callers tell a structural parenthesis from a quoted string that
      // consists of one.
      quoted_ = false;
      return true;
    }
    if (c == '"') {
      for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
        // Steps over the backslash so that the character behind it is taken literally, and an
        // escaped quote does not end the string.
        if (text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
        word += text_[at_];
      }
      ++at_;
      quoted_ = true;
      return true;
    }
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) && text_[at_] != '(' &&
           text_[at_] != ')')
      word += text_[at_++];
    quoted_ = false;
    return true;
  }
  bool quoted() const { return quoted_; }

 private:
  const std::string& text_;
  size_t at_ = 0;
  bool quoted_ = false;
};

bool parseText(const std::string& text, const std::function<void(DatRom)>& add, std::string& why) {
  Words words(text);
  std::string word;
  // Blocks at the top: "name ( key value ... )"; a game's roms are blocks within it.
  while (words.next(word)) {
    std::string block = lowered(word);
    if (!words.next(word) || word != "(" || words.quoted()) {
      why = "a block " + block + " without its (";
      return false;
    }
    // Other blocks, such as a header, are still read to their closing parenthesis, but yield no
    // entries because their rom blocks are not collected.
    bool game = block == "game" || block == "machine" || block == "resource";
    std::string gameName;
    std::vector<DatRom> roms;
    // Counts open parentheses, the block's own included; the block ends when it falls to 0.
    int depth = 1;
    while (depth > 0) {
      if (!words.next(word)) {
        why = "the block " + block + " is not closed";
        return false;
      }
      if (!words.quoted() && word == ")") {
        --depth;
        continue;
      }
      std::string key = lowered(word);
      std::string value;
      if (!words.next(value)) break;
      if (!words.quoted() && value == "(") {
        // Only a rom block directly inside a game counts. In "game ( name A release ( name B ) )"
        // the inner block raises depth to 2, so B does not replace A as the game's name.
        if (depth == 1 && game && key == "rom") {
          DatRom rom;
          std::string k;
          std::string v;
          // A rom block is consumed here up to its own parenthesis, so depth stays as it was.
          while (words.next(k) && !(k == ")" && !words.quoted())) {
            if (!words.next(v)) break;
            setField(rom, lowered(k), v);
          }
          roms.push_back(std::move(rom));
        } else {
          ++depth;
        }
        continue;
      }
      if (depth == 1 && key == "name") gameName = value;
    }
    // The game's name may stand after its roms, so they are held back until the block has been
    // read and get the name now.
    for (DatRom& rom : roms) {
      rom.game = gameName;
      add(std::move(rom));
    }
  }
  return true;
}

// The parts of libxml2 the XML catalogues need, opened when the first one is read.
struct Xml {
  decltype(&xmlReadMemory) readMemory = nullptr;
  decltype(&xmlGetLastError) lastError = nullptr;
  decltype(&xmlDocGetRootElement) root = nullptr;
  decltype(&xmlGetProp) property = nullptr;
  decltype(&xmlStrcmp) compare = nullptr;
  decltype(&xmlFreeDoc) freeDoc = nullptr;
  xmlFreeFunc* freeFunction = nullptr;  // the library's own free(), kept in a variable of it
};

// Function-local statics make the load happen once, on the first call; later calls reuse its
// outcome, a failure included, and why is overwritten each time, with an empty string on success.
const Xml* xml(std::string& why) {
  static Xml functions;
  static const std::string failure = platform::openRuntimeLibrary(
      "libxml2.so.2", "XML catalogues need libxml2.so.2",
      {{"xmlReadMemory", reinterpret_cast<void**>(&functions.readMemory)},
       {"xmlGetLastError", reinterpret_cast<void**>(&functions.lastError)},
       {"xmlDocGetRootElement", reinterpret_cast<void**>(&functions.root)},
       {"xmlGetProp", reinterpret_cast<void**>(&functions.property)},
       {"xmlStrcmp", reinterpret_cast<void**>(&functions.compare)},
       {"xmlFreeDoc", reinterpret_cast<void**>(&functions.freeDoc)},
       {"xmlFree", reinterpret_cast<void**>(&functions.freeFunction)}});
  why = failure;
  return failure.empty() ? &functions : nullptr;
}

// Copies the value and releases libxml2's buffer with the library's own free. A missing attribute
// and an empty one both come back as an empty string.
std::string attribute(const Xml& x, xmlNode* node, const char* name) {
  xmlChar* value = x.property(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(value));
  (*x.freeFunction)(value);
  return out;
}

bool named(const Xml& x, xmlNode* node, const char* name) {
  // The type is tested first because the white space between elements appears among the children
  // as text nodes.
  return node->type == XML_ELEMENT_NODE && x.compare(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// No network, no external entities, no DTD loaded: the catalogue's text alone.
bool parseXml(const std::string& text, const std::function<void(DatRom)>& add, std::string& why) {
  const Xml* loaded = xml(why);
  if (loaded == nullptr) return false;
  const Xml& x = *loaded;
  xmlDoc* doc = x.readMemory(text.data(), static_cast<int>(text.size()), "catalogue.xml", nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    // The parser is told to print nothing, so its last error is fetched here for the caller's
    // message.
    const xmlError* error = x.lastError();
    why = error != nullptr && error->message != nullptr ? std::string("XML: ") + error->message : "broken XML";
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return false;
  }
  xmlNode* root = x.root(doc);
  // A document without a root element simply gives no games.
  for (xmlNode* game = root != nullptr ? root->children : nullptr; game != nullptr; game = game->next) {
    if (!named(x, game, "game") && !named(x, game, "machine")) continue;
    std::string gameName = attribute(x, game, "name");
    for (xmlNode* r = game->children; r != nullptr; r = r->next) {
      if (!named(x, r, "rom")) continue;
      DatRom rom;
      rom.game = gameName;
      for (const char* key : {"name", "size", "crc", "md5", "sha1"}) {
        std::string value = attribute(x, r, key);
        if (!value.empty()) setField(rom, key, value);
      }
      add(std::move(rom));
    }
  }
  // The entries hold copies of all their strings, so nothing points into the tree once it is
  // freed.
  x.freeDoc(doc);
  return true;
}

}  // namespace

bool DatFile::parse(const std::string& text, std::string& why) {
  // White space and the three bytes of a UTF-8 byte order mark are skipped, so that an XML file
  // starting with them is still recognised by its '<'.
  size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  auto add = [this](DatRom rom) { this->add(std::move(rom)); };
  if (first != std::string::npos && text[first] == '<') return parseXml(text, add, why);
  if (!parseText(text, add, why)) return false;
  // Text with no blocks at all parses without error, so an empty result is reported here as an
  // unrecognised catalogue.
  if (roms_.empty()) {
    why = "no rom entries (neither a ClrMamePro nor a Logiqx catalogue?)";
    return false;
  }
  return true;
}

void DatFile::add(DatRom rom) {
  // The indexes store positions, not pointers, since roms_ may move its elements as it grows. They
  // are filled before the entry is moved from; an entry with no hash is listed but cannot be
  // found.
  size_t at = roms_.size();
  if (!rom.sha1.empty()) bySha1_.emplace(rom.sha1, at);
  if (!rom.md5.empty()) byMd5_.emplace(rom.md5, at);
  if (rom.crc32) byCrc_.emplace(*rom.crc32, at);
  roms_.push_back(std::move(rom));
}

const DatRom* DatFile::find(uint64_t size, const CatalogueHashes& hashes, std::string& by) const {
  std::string sha1 = hexOf(hashes.sha1);
  std::string md5 = hexOf(hashes.md5);
  // A field the entry lacks does not count against it; each one it has must match. An entry found
  // by CRC32 is thus still refused if its size or MD5 differs.
  auto agrees = [&](const DatRom& rom) {
    return (!rom.size || *rom.size == size) && (!rom.crc32 || *rom.crc32 == hashes.crc32) &&
           (rom.md5.empty() || rom.md5 == md5) && (rom.sha1.empty() || rom.sha1 == sha1);
  };
  auto first = [&](const auto& map, const auto& key, const char* name) -> const DatRom* {
    // Several entries may share a hash. They are tried in catalogue order, so of two with the same
    // CRC32 and sizes 6144 and 6912, a file of 6912 bytes gets the second.
    auto [from, to] = map.equal_range(key);
    for (auto it = from; it != to; ++it)
      if (agrees(roms_[it->second])) {
        by = name;
        // Points into roms_, so it holds only until another entry is added.
        return &roms_[it->second];
      }
    return nullptr;
  };
  // Strongest hash first, so by names the best one; when nothing is found, by is left untouched.
  if (const DatRom* rom = first(bySha1_, sha1, "sha1")) return rom;
  if (const DatRom* rom = first(byMd5_, md5, "md5")) return rom;
  return first(byCrc_, hashes.crc32, "crc32");
}

}  // namespace tool
