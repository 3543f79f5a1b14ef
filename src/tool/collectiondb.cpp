#include "tool/collectiondb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tool {

namespace {

constexpr int busyMilliseconds = 60000;

// Each host file, and what was read from it when it had this size, time and inode. Its
// containers (itself, or the members of an archive) go with it.
const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS host(
  id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,
  size INTEGER NOT NULL, mtime INTEGER NOT NULL, inode INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS container(
  id INTEGER PRIMARY KEY, host INTEGER NOT NULL REFERENCES host(id) ON DELETE CASCADE,
  path TEXT NOT NULL, format TEXT NOT NULL, status TEXT NOT NULL, problem TEXT,
  size INTEGER NOT NULL, hash BLOB, crc32 INTEGER, md5 BLOB, sha1 BLOB, screen BLOB);
CREATE INDEX IF NOT EXISTS container_host ON container(host);
CREATE INDEX IF NOT EXISTS container_path ON container(path);
CREATE INDEX IF NOT EXISTS container_hash ON container(hash, status, path, size);
CREATE TABLE IF NOT EXISTS file(
  container INTEGER NOT NULL REFERENCES container(id) ON DELETE CASCADE,
  idx INTEGER NOT NULL, name TEXT NOT NULL, raw BLOB NOT NULL, type INTEGER NOT NULL,
  start INTEGER NOT NULL, length INTEGER NOT NULL,
  tape BLOB, hash BLOB NOT NULL, chash BLOB, PRIMARY KEY(container, idx)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS file_hash ON file(hash, chash, idx, container);
CREATE TABLE IF NOT EXISTS basic(hash BLOB PRIMARY KEY, text TEXT NOT NULL) WITHOUT ROWID;
)sql";
// The tables' shape, in the database's user_version: a newer one is refused, not misread.
// 2 keeps a container's files together in the file table, in the order of their index, so
// that a search that walks the containers by path reads each one's files in one place.
constexpr int schemaVersion = 2;
// 1 kept the files in the order they were added, with an index on their container. It
// reads as 2 does; an index run moves its rows into the shape of 2, keeping every row
// (the catalogues' hashes are the slow part of a run).
constexpr int firstVersion = 1;
const char* fromVersion1 = R"sql(
DROP INDEX file_container;
DROP INDEX file_hash;
ALTER TABLE file RENAME TO file_v1;
)sql";
const char* fromVersion1Rows = R"sql(
INSERT INTO file(container, idx, name, raw, type, start, length, tape, hash, chash)
  SELECT container, idx, name, raw, type, start, length, tape, hash, chash FROM file_v1 ORDER BY container, idx;
DROP TABLE file_v1;
)sql";

bool makeFolders(const std::string& file, std::string& why) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  std::filesystem::create_directories(folder, error);
  if (!error) return true;
  why = folder.string() + ": " + error.message();
  return false;
}

}  // namespace

std::string defaultIndexPath() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache != nullptr && cache[0] == '/') base = cache;
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') base = std::string(home) + "/.cache";
  else base = ".cache";
  return base + "/velmora/collection.sqlite";
}

Statement::Statement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  last_ = SQLITE_OK;
  return *this;
}

Statement& Statement::bind(int at, int64_t value) {
  sqlite3_bind_int64(statement_, at, value);
  return *this;
}

Statement& Statement::bind(int at, std::string_view text) {
  sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindBlob(int at, std::span<const uint8_t> bytes) {
  static const uint8_t none = 0;
  sqlite3_bind_blob(statement_, at, bytes.empty() ? &none : bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindTexts(const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) bind(static_cast<int>(i + 1), texts[i]);
  return *this;
}

bool Statement::step() {
  last_ = sqlite3_step(statement_);
  return last_ == SQLITE_ROW;
}

std::string Statement::text(int column) const { return std::string(textView(column)); }

std::vector<uint8_t> Statement::blob(int column) const {
  std::span<const uint8_t> b = blobView(column);
  return std::vector<uint8_t>(b.begin(), b.end());
}

std::string_view Statement::textView(int column) const {
  const unsigned char* t = sqlite3_column_text(statement_, column);
  return t == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(t),
                                                              static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::span<const uint8_t> Statement::blobView(int column) const {
  const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
  return b == nullptr ? std::span<const uint8_t>() : std::span(b, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

CollectionDb::~CollectionDb() { sqlite3_close_v2(db_); }

bool CollectionDb::open(const std::string& path, bool forWriting, std::string& why) {
  if (forWriting && !makeFolders(path, why)) return false;
  int flags = forWriting ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  if (!forWriting && access(path.c_str(), F_OK) != 0) {
    why = path + ": no index there (velmora-tool index DIR makes one)";
    return false;
  }
  if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    why = path + ": " + error();
    return false;
  }
  sqlite3_busy_timeout(db_, busyMilliseconds);
  std::string failed;
  if (forWriting && (!setUp("PRAGMA journal_mode=WAL", failed) || !exec("PRAGMA synchronous=NORMAL", failed))) {
    why = path + ": " + failed;
    return false;
  }
  int64_t found = userVersion();
  // The tables and the version that tells of them are made in one transaction: a search
  // sees both or neither.
  std::string make = std::string("BEGIN IMMEDIATE;") + schema + "PRAGMA user_version=" + std::to_string(schemaVersion) +
                     "; COMMIT;";
  if (forWriting && found == 0) {
    if (!setUp(make.c_str(), failed)) {
      why = path + ": " + failed;
      return false;
    }
    found = userVersion();
  }
  if (found == 0) {
    why = path + ": no index there yet (velmora-tool index DIR makes one)";
    return false;
  }
  if (found < firstVersion || found > schemaVersion) {
    why = path + ": an index of another shape (version " + std::to_string(found) + "); remove it to index afresh";
    return false;
  }
  if (forWriting && found < schemaVersion && !migrate(failed)) {
    why = path + ": " + failed;
    return false;
  }
  if (!exec("PRAGMA foreign_keys=ON", failed)) {
    why = path + ": " + failed;
    return false;
  }
  return true;
}

bool CollectionDb::migrate(std::string& why) {
  if (!exec("BEGIN IMMEDIATE", why)) return false;
  // Another run may have moved the rows while this one waited to write.
  bool ok = userVersion() != firstVersion ||
            (exec(fromVersion1, why) && exec(schema, why) && exec(fromVersion1Rows, why) &&
             exec(("PRAGMA user_version=" + std::to_string(schemaVersion)).c_str(), why));
  if (ok) return exec("COMMIT", why);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

int64_t CollectionDb::userVersion() {
  Statement version(db_, "PRAGMA user_version");
  return version.step() ? version.integer(0) : 0;
}

bool CollectionDb::setUp(const char* sql, std::string& why) {
  // A new database is made in the rollback journal's mode, where two connections that both
  // read before they write are refused at once rather than made to wait: try again.
  for (int waited = 0;; waited += 10) {
    if (exec(sql, why)) return true;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_errcode(db_) != SQLITE_BUSY || waited >= busyMilliseconds) return false;
    ::usleep(10000);
  }
}

bool CollectionDb::exec(const char* sql, std::string& why) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  why = message != nullptr ? message : error();
  sqlite3_free(message);
  return false;
}

std::string absolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path p = std::filesystem::absolute(path, error).lexically_normal();
  std::string out = p.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

PathRange pathRangeOf(const std::string& absolute) {
  std::string folder = absolute == "/" ? "" : absolute;
  // "/" sorts just before "0": every key that starts with folder + "/" lies between.
  return {absolute, folder + "/", folder + "0"};
}

std::string pathUnder(const std::string& column, const std::string& path, std::vector<std::string>& values) {
  PathRange range = pathRangeOf(absolutePath(path));
  values.insert(values.end(), {range.exact, range.high, range.exact, range.low});
  // One range first, which an index on the column walks in its order, then what in it
  // lies beside the path rather than under it ("a-b" and "a.zip" sort between "a" and "a/").
  return "(" + column + " >= ? AND " + column + " < ? AND (" + column + " = ? OR " + column + " > ?))";
}

}  // namespace tool
