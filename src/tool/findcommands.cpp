// find and dupes: searches of the collection's index.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "tool/collectiondb.h"
#include "tool/collectionindex.h"
#include "tool/command.h"
#include "tool/filehashes.h"
#include "tool/json.h"
#include "tool/names.h"
#include "tool/source.h"

namespace tool {

namespace {

std::string_view textArgument(sqlite3_value* value) {
  const auto* t = static_cast<const char*>(sqlite3_value_blob(value));
  return t == nullptr ? std::string_view() : std::string_view(t, static_cast<size_t>(sqlite3_value_bytes(value)));
}

// namematch(pattern, raw name, type, index): the pattern against the file as ls matches it.
void nameMatchFunction(sqlite3_context* context, int, sqlite3_value** v) {
  ZxFile file;
  file.nameBytes = std::string(textArgument(v[1]));
  file.type = static_cast<uint8_t>(sqlite3_value_int(v[2]));
  file.index = sqlite3_value_int(v[3]);
  file.headerless = sqlite3_value_type(v[1]) != SQLITE_NULL && file.nameBytes.empty();
  sqlite3_result_int(context, nameMatches(textArgument(v[0]), file) ? 1 : 0);
}

// patternmatch(pattern, text): a shell-style pattern against text, case ignored.
void patternMatchFunction(sqlite3_context* context, int, sqlite3_value** v) {
  sqlite3_result_int(context, sqlite3_value_type(v[1]) != SQLITE_NULL && patternMatches(textArgument(v[0]), textArgument(v[1])) ? 1 : 0);
}

// Text with ASCII letters in lower case and each run of blanks as one blank: the lister
// puts blanks around keywords that a search need not count.
std::string foldedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// listingholds(listing, folded text): whether the listing holds the text, as foldedText
// compares them.
void listingHoldsFunction(sqlite3_context* context, int, sqlite3_value** v) {
  sqlite3_result_int(context, foldedText(textArgument(v[0])).find(textArgument(v[1])) != std::string::npos ? 1 : 0);
}

bool openIndex(const Args& args, CollectionDb& db) {
  std::string why;
  if (db.open(args.value("--db", defaultIndexPath()), false, why)) return true;
  complain(why);
  return false;
}

// "3e 01", "3E01": the bytes; false for anything else.
bool parseHex(const std::string& text, std::vector<uint8_t>& bytes) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != ':') digits += c;
  if (digits.empty() || digits.size() % 2 != 0) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(digits.substr(i, 2).c_str(), "%2x", &value) != 1 ||
        !std::isxdigit(static_cast<unsigned char>(digits[i])) || !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
      return false;
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

std::string typeText(int type) { return escapedBytes(std::string(1, static_cast<char>(type))); }

// Which files hold the bytes: each container the rows reach is read once, and each file's
// bytes are looked at once whatever number of copies the collection holds.
class BytesSearch {
 public:
  explicit BytesSearch(std::vector<uint8_t> needle) : needle_(std::move(needle)) {}
  bool holds(std::string_view container, int index, std::span<const uint8_t> indexed) {
    ContentHash hash{};
    bool hashed = indexed.size() == hash.size();
    if (hashed) std::copy(indexed.begin(), indexed.end(), hash.begin());
    if (auto known = byHash_.find(hash); hashed && known != byHash_.end()) return known->second;
    if (container != path_) {
      path_ = container;
      source_ = Source();
      std::string why;
      if (!openSource(path_, source_, false, why)) complain(why);
    }
    bool found = false;
    for (const ZxFile& f : source_.container.files)
      if (f.index == index && !f.deleted) {
        std::vector<uint8_t> own = ownFileBytes(source_, f);
        found = std::search(own.begin(), own.end(), needle_.begin(), needle_.end()) != own.end();
        // Bytes changed since the index read them answer for themselves only.
        if (hashed && hash == contentHash(own)) byHash_[hash] = found;
        break;
      }
    return found;
  }

 private:
  std::vector<uint8_t> needle_;
  std::map<ContentHash, bool> byHash_;
  std::string path_;
  Source source_;
};

// Standard output gathered into large blocks: a search of tens of thousands of hits is
// written in a few calls instead of one a line.
class Output {
 public:
  Output() { buffer_.reserve(blockBytes + 4096); }
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  Output& operator<<(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= blockBytes) flush();
    return *this;
  }
  Output& operator<<(int64_t number) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<size_t>(end - digits));
  }
  // A path or name from the collection, as terminalText makes it safe to print.
  Output& terminal(std::string_view text) {
    bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (plain) return *this << text;
    return *this << terminalText(std::string(text));
  }
  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  static constexpr size_t blockBytes = 1 << 16;
  std::string buffer_;
};

}  // namespace

int runFind(const Args& args) {
  std::vector<uint8_t> needle;
  if (args.has("--bytes") && !parseHex(args.value("--bytes"), needle))
    return usageError("find", "--bytes takes hexadecimal bytes (3e01 or \"3e 01\")");
  if (args.positional.empty() && !args.has("--tape") && !args.has("--basic") && !args.has("--bytes"))
    return usageError("find", "a NAME, --tape, --basic or --bytes is needed");
  if (args.positional.size() > 1) return usageError("find", "one NAME pattern at most");
  CollectionDb db;
  if (!openIndex(args, db)) return exitUnreadable;
  sqlite3_create_function(db.handle(), "namematch", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nameMatchFunction, nullptr, nullptr);
  sqlite3_create_function(db.handle(), "listingholds", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, listingHoldsFunction, nullptr, nullptr);
  sqlite3_create_function(db.handle(), "patternmatch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, patternMatchFunction, nullptr, nullptr);
  // A name or tape name picks few files: the file table is read through and the hits
  // sorted. Otherwise (BASIC text, bytes) most files may be hits: the containers
  // are walked by path (the index on it), each one's files read in the order of their index
  // where the file table keeps them, and the hits come in the order they are told, without
  // a sort. Two containers of one path (an archive holding a name twice) come in the order
  // they were indexed.
  bool fewHits = !args.positional.empty() || args.has("--tape");
  std::string sql = std::string("SELECT c.path, f.idx, f.name, f.type, f.start, f.length, f.tape, f.hash FROM ") +
                    (fewHits ? "file f CROSS JOIN container c" : "container c CROSS JOIN file f") +
                    " ON f.container = c.id WHERE 1";
  std::vector<std::string> values;
  if (args.has("--dir")) sql += " AND " + pathUnder("c.path", args.value("--dir"), values);
  if (!args.positional.empty()) {
    sql += " AND namematch(?, f.raw, f.type, f.idx)";
    values.push_back(args.positional[0]);
  }
  if (args.has("--tape")) {
    sql += " AND patternmatch(?, f.tape)";
    values.push_back(args.value("--tape"));
  }
  if (args.has("--basic")) {
    sql += " AND f.hash IN (SELECT hash FROM basic WHERE listingholds(text, ?))";
    values.push_back(foldedText(args.value("--basic")));
  }
  sql += " ORDER BY c.path, c.id, f.idx";
  Statement query(db.handle(), sql.c_str());
  if (!query.ok()) {
    complain(db.error());
    return exitUnreadable;
  }
  query.bindTexts(values);
  bool json = args.has("--json");
  std::optional<BytesSearch> bytes;
  if (!needle.empty()) bytes.emplace(needle);
  int64_t hits = 0;
  Output out;
  if (json) out << "[";
  while (query.step()) {
    std::string_view container = query.textView(0);
    int64_t index = query.integer(1);
    std::span<const uint8_t> hash = query.blobView(7);
    if (bytes && !bytes->holds(container, static_cast<int>(index), hash)) continue;
    if (json) {
      out << (hits > 0 ? ",\n" : "") << "{\"container\":" << jsonString(container) << ",\"index\":" << index
          << ",\"name\":" << jsonString(query.textView(2)) << ",\"type\":" << jsonString(typeText(static_cast<int>(query.integer(3))))
          << ",\"start\":" << query.integer(4) << ",\"length\":" << query.integer(5);
      if (!query.isNull(6)) out << ",\"tape\":" << jsonString(escapedBytes(query.textView(6)));
      out << ",\"hash\":\"" << hexOf(hash) << "\"}";
    } else {
      out.terminal(container) << "  " << index << "  " << query.textView(2) << "\n";
    }
    ++hits;
  }
  if (json) out << "]\n";
  out.flush();
  if (!query.done()) {
    complain(db.error());
    return exitUnreadable;
  }
  return hits > 0 ? exitDone : exitPartly;
}

int runDupes(const Args& args) {
  CollectionDb db;
  if (!openIndex(args, db)) return exitUnreadable;
  std::vector<std::string> values;
  std::string within = args.has("--dir") ? " AND " + pathUnder("c.path", args.value("--dir"), values) : "";
  std::string join = values.empty() ? "" : " JOIN container c ON c.id = f.container";
  // The files by their bytes, their container's bytes and their index (the index on the
  // hash, read in its order): the copies of a file in identical containers come as one row,
  // with the container indexed first and their number, and a hash's rows one after the
  // other, told once they are all in. Empty files are no one's copies.
  std::string fileSql = "SELECT f.hash, f.chash, f.idx, min(f.container), count(*) FROM file f" + join +
                        " WHERE f.hash != X'" + hexOf(contentHash({})) + "'" + within +
                        " GROUP BY f.hash, f.chash, f.idx ORDER BY f.hash, f.chash, f.idx";
  std::string containerSql =
      "SELECT c.hash, c.status, c.path, c.size FROM container c WHERE c.hash IS NOT NULL" + within + " ORDER BY c.hash";
  Statement files(db.handle(), fileSql.c_str());
  Statement containers(db.handle(), containerSql.c_str());
  Statement member(db.handle(), "SELECT f.name, f.length, c.path FROM file f JOIN container c ON c.id = f.container "
                                "WHERE f.container = ? AND f.idx = ?");
  std::string holdersSql = "SELECT f.container FROM file f" + join + " WHERE f.hash = ? AND f.chash IS ?" + within +
                           " ORDER BY f.container";
  Statement holders(db.handle(), holdersSql.c_str());
  if (!files.ok() || !containers.ok() || !member.ok() || !holders.ok()) {
    complain(db.error());
    return exitUnreadable;
  }
  files.bindTexts(values);
  containers.bindTexts(values);
  bool json = args.has("--json");
  Output out;
  size_t groups = 0, told = 0;
  if (json) out << "{\"files\":[";

  // The rows of one hash: its copies at one index in containers of one content.
  struct Copies {
    std::vector<uint8_t> chash;  // empty for none
    int64_t index, first, count;
  };
  std::vector<Copies> copies;
  std::vector<uint8_t> groupHash;
  // Whether a container holds the bytes twice: at two indexes (a file is at one index of a
  // container), so in containers of one content.
  auto heldTwice = [&](const std::vector<uint8_t>& chash) -> std::optional<bool> {
    holders.reset().bindBlob(1, groupHash);
    if (!chash.empty()) holders.bindBlob(2, chash);
    for (size_t i = 0; i < values.size(); ++i) holders.bind(static_cast<int>(i + 3), values[i]);
    std::vector<int64_t> found;
    while (holders.step()) found.push_back(holders.integer(0));
    if (!holders.done()) return std::nullopt;
    return std::adjacent_find(found.begin(), found.end()) != found.end();
  };
  // A group is files of the same bytes in containers of different content, or twice in
  // one container. The copies of a file in identical containers are told once, by the
  // container indexed first, with their number: the containers' own group names them all.
  auto tellFiles = [&]() -> bool {
    int contents = 0;
    bool twice = false;
    for (size_t i = 0; i < copies.size(); ++i) {
      bool sameContent = i > 0 && copies[i].chash == copies[i - 1].chash;
      if (!sameContent && !copies[i].chash.empty()) ++contents;
      // Asked once for each content found at two indexes or more, while it can matter.
      bool secondIndex = sameContent && (i < 2 || copies[i - 2].chash != copies[i].chash);
      if (secondIndex && !twice && contents < 2) {
        std::optional<bool> held = heldTwice(copies[i].chash);
        if (!held) return false;
        twice = *held;
      }
    }
    if (contents < 2 && !twice) return true;
    struct Row {
      std::string container, name;
      int64_t index, length, copies;
    };
    std::vector<Row> rows;
    int64_t count = 0;
    for (const Copies& c : copies) {
      member.reset().bind(1, c.first).bind(2, c.index);
      if (!member.step()) return false;
      rows.push_back({member.text(2), member.text(0), c.index, member.integer(1), c.count});
      count += c.count;
    }
    member.reset();
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return a.container != b.container ? a.container < b.container : a.index < b.index;
    });
    if (json) {
      out << (told > 0 ? ",\n" : "") << "{\"hash\":\"" << hexOf(groupHash) << "\",\"length\":" << rows[0].length
          << ",\"files\":" << count << ",\"members\":[";
      for (size_t i = 0; i < rows.size(); ++i)
        out << (i > 0 ? "," : "") << "{\"container\":" << jsonString(rows[i].container) << ",\"index\":" << rows[i].index
            << ",\"name\":" << jsonString(rows[i].name) << ",\"containers\":" << rows[i].copies << "}";
      out << "]}";
    } else {
      out << (groups > 0 ? "\n" : "") << count << " files of the same " << rows[0].length << " bytes:\n";
      for (const Row& r : rows) {
        (out << "  ").terminal(r.container) << "  " << r.index << "  " << r.name;
        if (r.copies > 1) out << ", and in " << r.copies - 1 << " identical container" << (r.copies > 2 ? "s" : "");
        out << "\n";
      }
    }
    ++told;
    ++groups;
    return true;
  };
  bool ok = true;
  while (ok && files.step()) {
    std::span<const uint8_t> hash = files.blobView(0);
    if (!std::equal(hash.begin(), hash.end(), groupHash.begin(), groupHash.end())) {
      ok = copies.empty() || tellFiles();
      copies.clear();
      groupHash.assign(hash.begin(), hash.end());
    }
    std::span<const uint8_t> chash = files.blobView(1);
    copies.push_back({std::vector<uint8_t>(chash.begin(), chash.end()), files.integer(2), files.integer(3), files.integer(4)});
  }
  ok = ok && (copies.empty() || tellFiles());
  if (json) out << "],\n\"containers\":[";

  // Containers of the same bytes, two or more of them read as Spectrum files or archives;
  // those of that content not read as such are named with them.
  told = 0;
  struct Held {
    std::string path;
    int64_t size;
    bool known;
  };
  std::vector<Held> held;
  auto tellContainers = [&]() {
    if (std::count_if(held.begin(), held.end(), [](const Held& h) { return h.known; }) < 2) return;
    std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.path < b.path; });
    if (json) {
      out << (told > 0 ? ",\n" : "") << "{\"hash\":\"" << hexOf(groupHash) << "\",\"size\":" << held[0].size << ",\"members\":[";
      for (size_t i = 0; i < held.size(); ++i) out << (i > 0 ? "," : "") << jsonString(held[i].path);
      out << "]}";
    } else {
      out << (groups > 0 ? "\n" : "") << static_cast<int64_t>(held.size()) << " identical containers of " << held[0].size
          << " bytes:\n";
      for (const Held& h : held) (out << "  ").terminal(h.path) << "\n";
    }
    ++told;
    ++groups;
  };
  groupHash.clear();
  while (ok && containers.step()) {
    std::span<const uint8_t> hash = containers.blobView(0);
    if (!std::equal(hash.begin(), hash.end(), groupHash.begin(), groupHash.end())) {
      tellContainers();
      held.clear();
      groupHash.assign(hash.begin(), hash.end());
    }
    held.push_back({containers.text(2), containers.integer(3), containers.textView(1) != "unknown"});
  }
  if (ok) tellContainers();
  if (json) out << "]}\n";
  out.flush();
  if (!ok || !files.done() || !containers.done()) {
    complain(db.error());
    return exitUnreadable;
  }
  return exitDone;
}

}  // namespace tool
