#pragma once
// The collection's index: one SQLite database for every folder indexed, keyed by absolute
// paths. WAL lets a search read while an index run writes, and the busy timeout lets two
// index runs take turns at writing instead of failing.
#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// $XDG_CACHE_HOME/velmora/collection.sqlite, else ~/.cache/velmora/collection.sqlite.
std::string defaultIndexPath();

// A prepared statement, reset for each use and finalised with its object.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return statement_ != nullptr; }
  // Clears the bindings of the last use; parameters count from 1.
  Statement& reset();
  Statement& bind(int at, int64_t value);
  Statement& bind(int at, std::string_view text);
  Statement& bindBlob(int at, std::span<const uint8_t> bytes);
  // Binds the texts to the parameters from 1 on, in order.
  Statement& bindTexts(const std::vector<std::string>& texts);
  // A row ready (true), or the end or an error (false; done() tells which).
  bool step();
  bool done() const { return last_ == SQLITE_DONE; }
  int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) const;
  std::vector<uint8_t> blob(int column) const;
  // The column's bytes where SQLite keeps them, until the next step or reset.
  std::string_view textView(int column) const;
  std::span<const uint8_t> blobView(int column) const;
  bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

 private:
  sqlite3_stmt* statement_ = nullptr;
  int last_ = SQLITE_OK;
};

class CollectionDb {
 public:
  CollectionDb() = default;
  ~CollectionDb();
  CollectionDb(const CollectionDb&) = delete;
  CollectionDb& operator=(const CollectionDb&) = delete;
  // Opens the database at path; forWriting makes it (and its folder) and its tables when
  // missing, and brings an older shape up to date. False with the reason in why.
  bool open(const std::string& path, bool forWriting, std::string& why);
  sqlite3* handle() const { return db_; }
  // Runs SQL without results; false with the reason in why.
  bool exec(const char* sql, std::string& why);
  std::string error() const { return db_ == nullptr ? "no database" : sqlite3_errmsg(db_); }

 private:
  bool setUp(const char* sql, std::string& why);
  // Brings the tables of an older shape to this one's, in one transaction.
  bool migrate(std::string& why);
  int64_t userVersion();
  sqlite3* db_ = nullptr;
};

// The absolute form of a host path as the index keys it: no ".", "..", or doubled slash.
std::string absolutePath(const std::string& path);
// The range of keys under a folder: path > low and path < high holds for everything
// inside it (members of an archive too), and uses the index on the path.
struct PathRange {
  std::string exact, low, high;
};
PathRange pathRangeOf(const std::string& absolute);
// An SQL condition: column is the host path (made absolute) or lies under it; its values
// are added to values, in order.
std::string pathUnder(const std::string& column, const std::string& path, std::vector<std::string>& values);

}  // namespace tool
