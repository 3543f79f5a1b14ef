// find and dupes: searches of the collection's index.
#include <sqlite3.h>

#include <algorithm>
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
  bool holds(const std::string& container, int index, const std::vector<uint8_t>& hash) {
    if (auto known = byHash_.find(hash); known != byHash_.end()) return known->second;
    if (container != path_) {
      path_ = container;
      source_ = Source();
      std::string why;
      if (!openSource(container, source_, false, why)) complain(why);
    }
    bool found = false;
    for (const ZxFile& f : source_.container.files)
      if (f.index == index && !f.deleted) {
        std::vector<uint8_t> own = ownFileBytes(source_, f);
        found = std::search(own.begin(), own.end(), needle_.begin(), needle_.end()) != own.end();
        // Bytes changed since the index read them answer for themselves only.
        if (hash.size() == 16 && std::equal(hash.begin(), hash.end(), contentHash(own).begin())) byHash_[hash] = found;
        break;
      }
    return found;
  }

 private:
  std::vector<uint8_t> needle_;
  std::map<std::vector<uint8_t>, bool> byHash_;
  std::string path_;
  Source source_;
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
  std::string sql =
      "SELECT c.path, f.idx, f.name, f.type, f.start, f.length, f.tape, f.hash FROM file f "
      "JOIN container c ON c.id = f.container WHERE 1";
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
  sql += " ORDER BY c.path, f.idx";
  Statement query(db.handle(), sql.c_str());
  if (!query.ok()) {
    complain(db.error());
    return exitUnreadable;
  }
  query.bindTexts(values);
  bool json = args.has("--json");
  std::optional<BytesSearch> bytes;
  if (!needle.empty()) bytes.emplace(needle);
  size_t hits = 0;
  if (json) std::fputs("[", stdout);
  while (query.step()) {
    std::string container = query.text(0);
    int index = static_cast<int>(query.integer(1));
    std::vector<uint8_t> hash = query.blob(7);
    if (bytes && !bytes->holds(container, index, hash)) continue;
    std::string name = query.text(2);
    if (json) {
      std::string object = "{\"container\":" + jsonString(container) + ",\"index\":" + std::to_string(index) +
                           ",\"name\":" + jsonString(name) + ",\"type\":" + jsonString(typeText(static_cast<int>(query.integer(3)))) +
                           ",\"start\":" + std::to_string(query.integer(4)) + ",\"length\":" + std::to_string(query.integer(5));
      if (!query.isNull(6)) object += ",\"tape\":" + jsonString(escapedBytes(query.text(6)));
      printJsonItem(hits, object + ",\"hash\":" + jsonString(hexOf(hash)) + "}");
    } else {
      std::printf("%s  %d  %s\n", terminalText(container).c_str(), index, name.c_str());
    }
    ++hits;
  }
  if (json) std::fputs("]\n", stdout);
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
  std::string within = args.has("--dir") ? pathUnder("c.path", args.value("--dir"), values) : "1";
  // Each statement has the condition twice.
  values.insert(values.end(), values.begin(), values.end());
  bool json = args.has("--json");
  // Files of the same bytes in containers of different content, or twice in one container;
  // empty files are no one's copies.
  // The copies of a file in identical containers (the same content at the same index) are
  // told once, by the container indexed first, with their number: the containers' own
  // group names them all.
  std::string fileSql =
      "SELECT g.hash, g.idx, f.name, f.length, c.path, g.copies FROM (SELECT f.hash, f.idx, min(f.container) AS first, "
      "count(*) AS copies FROM file f" + std::string(values.empty() ? "" : " JOIN container c ON c.id = f.container") +
      " WHERE " + within + " AND f.hash != X'" + hexOf(contentHash({})) + "' AND f.hash IN (SELECT f.hash FROM file f" +
      (values.empty() ? "" : " JOIN container c ON c.id = f.container") + " WHERE " + within +
      " GROUP BY f.hash HAVING count(DISTINCT f.chash) > 1 OR count(*) > count(DISTINCT f.container)) "
      "GROUP BY f.hash, f.chash, f.idx) g JOIN file f ON f.container = g.first AND f.idx = g.idx AND f.hash = g.hash "
      "JOIN container c ON c.id = g.first ORDER BY g.hash, c.path, g.idx";
  std::string containerSql =
      "SELECT c.hash, c.path, c.size FROM container c WHERE " + within +
      " AND c.hash IN (SELECT c.hash FROM container c WHERE " + within +
      " AND c.status != 'unknown' GROUP BY c.hash HAVING count(*) > 1) ORDER BY c.hash, c.path";
  Statement files(db.handle(), fileSql.c_str());
  Statement containers(db.handle(), containerSql.c_str());
  if (!files.ok() || !containers.ok()) {
    complain(db.error());
    return exitUnreadable;
  }
  files.bindTexts(values);
  containers.bindTexts(values);
  size_t groups = 0;
  if (json) std::fputs("{\"files\":[", stdout);
  // One group at a time: its rows, told once the hash changes.
  struct Row {
    std::string container, name;
    int64_t index, copies;
  };
  std::vector<Row> group;
  std::vector<uint8_t> groupHash;
  int64_t groupLength = 0;
  size_t told = 0;
  auto tellFiles = [&]() {
    if (group.empty()) return;
    int64_t count = 0;
    for (const Row& r : group) count += r.copies;
    if (json) {
      std::string members;
      for (const Row& r : group)
        members += std::string(members.empty() ? "" : ",") + "{\"container\":" + jsonString(r.container) +
                   ",\"index\":" + std::to_string(r.index) + ",\"name\":" + jsonString(r.name) +
                   ",\"containers\":" + std::to_string(r.copies) + "}";
      printJsonItem(told, "{\"hash\":" + jsonString(hexOf(groupHash)) + ",\"length\":" + std::to_string(groupLength) +
                              ",\"files\":" + std::to_string(count) + ",\"members\":[" + members + "]}");
    } else {
      std::printf("%s%lld files of the same %lld bytes:\n", groups ? "\n" : "", static_cast<long long>(count),
                  static_cast<long long>(groupLength));
      for (const Row& r : group) {
        std::printf("  %s  %lld  %s", terminalText(r.container).c_str(), static_cast<long long>(r.index), r.name.c_str());
        if (r.copies > 1)
          std::printf(", and in %lld identical container%s", static_cast<long long>(r.copies - 1), r.copies > 2 ? "s" : "");
        std::fputs("\n", stdout);
      }
    }
    ++told;
    ++groups;
  };
  while (files.step()) {
    std::vector<uint8_t> hash = files.blob(0);
    if (hash != groupHash) {
      tellFiles();
      group.clear();
      groupHash = std::move(hash);
      groupLength = files.integer(3);
    }
    group.push_back({files.text(4), files.text(2), files.integer(1), files.integer(5)});
  }
  tellFiles();
  if (json) std::fputs("],\n\"containers\":[", stdout);
  told = 0;
  std::vector<std::string> paths;
  int64_t size = 0;
  groupHash.clear();
  auto tellContainers = [&]() {
    if (paths.size() < 2) return;
    if (json) {
      std::string members;
      for (const std::string& p : paths) members += (members.empty() ? "" : ",") + jsonString(p);
      printJsonItem(told, "{\"hash\":" + jsonString(hexOf(groupHash)) + ",\"size\":" + std::to_string(size) +
                              ",\"members\":[" + members + "]}");
    } else {
      std::printf("%s%zu identical containers of %lld bytes:\n", groups ? "\n" : "", paths.size(), static_cast<long long>(size));
      for (const std::string& p : paths) std::printf("  %s\n", terminalText(p).c_str());
    }
    ++told;
    ++groups;
  };
  while (containers.step()) {
    std::vector<uint8_t> hash = containers.blob(0);
    if (hash != groupHash) {
      tellContainers();
      paths.clear();
      groupHash = std::move(hash);
      size = containers.integer(2);
    }
    paths.push_back(containers.text(1));
  }
  tellContainers();
  if (json) std::fputs("]}\n", stdout);
  if (!files.done() || !containers.done()) {
    complain(db.error());
    return exitUnreadable;
  }
  return exitDone;
}

}  // namespace tool
