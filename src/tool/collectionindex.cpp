/*
 * Brings the index database in line with the host files under one root. An optional first walk
 * counts the files; the next compares each one's size, time and inode with its row and reads those
 * that differ. A file read anew has its host row refreshed, its old contents dropped and new
 * container rows added, with their files, hashes and BASIC listings. Host files that are gone are
 * then taken out, and last the listings no file uses. The writes of these steps share batches,
 * each one transaction.
 */
#include "tool/collectionindex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "containers/diskfile.h"
#include "frontend/cp437.h"
#include "tool/archivemembers.h"
#include "tool/archivepath.h"
#include "tool/containerscreen.h"
#include "tool/filehashes.h"
#include "tool/names.h"
#include "tool/source.h"
#include "viewers/basicviewer.h"

namespace tool {

namespace {

constexpr int batchFiles = 256;  // host files read before a commit
// The time is looked at only after a host file is finished, so one large archive can keep a batch
// open for longer.
constexpr auto batchTime = std::chrono::milliseconds(500);

int64_t nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// One run over one root. The database must be open, with its tables made, before this is
// constructed, since the statements are prepared as members. prepared() comes before any other
// call, then walk() with file(), dropGone() and finish() last. The options and counts are held by
// reference and must outlive it.
class Indexer {
 public:
  Indexer(CollectionDb& db, const IndexOptions& options, IndexCounts& counts)
      : db_(db), options_(options), counts_(counts) {}

  bool prepared(std::string& why) const {
    for (const Statement* s : {&findHost_, &upsertHost_, &dropFiles_, &dropContainers_, &addContainer_, &knownHashes_, &addFile_,
                               &hasBasic_, &addBasic_, &hostsUnder_, &dropHost_})
      if (!s->ok()) {
        why = db_.error();
        return false;
      }
    return true;
  }

  // Walks root, depth first, one directory open at a time; calls visit with every regular
  // file. Symbolic links inside are not followed; root itself may be one.
  void walk(const std::string& root, bool withStat, const std::function<bool(const std::string&, const struct stat&)>& visit) {
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) {
      problem(root + ": " + std::strerror(errno));
      return;
    }
    if (S_ISREG(st.st_mode)) {
      visit(root, st);
      return;
    }
    if (!S_ISDIR(st.st_mode)) return;
    // A stack of folders still to read: subfolders are pushed while their parent is listed and
    // opened only after it is closed, so deep trees do not use up directory handles.
    std::vector<std::string> folders{root};
    while (!folders.empty()) {
      std::string folder = std::move(folders.back());
      folders.pop_back();
      DIR* dir = ::opendir(folder.c_str());
      if (dir == nullptr) {
        // Only the walk with stat reports this, so a counting walk before it does not count the
        // same folder as failed twice.
        if (withStat) problem(folder + ": " + std::strerror(errno));
        continue;
      }
      counts_.folder = folder;
      std::string prefix = folder == "/" ? "/" : folder + "/";
      while (const struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        std::string path = prefix + entry->d_name;
        unsigned char type = entry->d_type;
        // Without withStat the entry's type is enough, and lstat runs only where the file system
        // gives none. The st handed to visit is then not that of the path, so a counting visitor
        // must not read it.
        if (type == DT_UNKNOWN || (withStat && type == DT_REG)) {
          if (::lstat(path.c_str(), &st) != 0) continue;
          type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) folders.push_back(std::move(path));
        else if (type == DT_REG && !visit(path, st)) break;
      }
      ::closedir(dir);
    }
  }

  // The index's own files, when they lie in the collection.
  bool isDatabase(const std::string& path) const {
    // SQLite names its side files after the database with a dash: collection.sqlite-wal is
    // matched, collection.sqlite2 is not. The comparison is of text, so the database path must be
    // written the way the walk writes paths.
    return path.starts_with(options_.database) &&
           (path.size() == options_.database.size() || path[options_.database.size()] == '-');
  }

  // Returns false only when the database fails. A host file that cannot be read is reported,
  // counted in failed and also in done.
  bool file(const std::string& path, const struct stat& st) {
    int64_t mtime = nanoseconds(st.st_mtim);
    findHost_.reset().bind(1, path);
    bool same = findHost_.step() && findHost_.integer(0) == st.st_size && findHost_.integer(1) == mtime &&
                findHost_.integer(2) == static_cast<int64_t>(st.st_ino);
    // A SELECT left on its row keeps its read transaction open, and BEGIN IMMEDIATE on an old view
    // of the database fails when another run has written since.
    findHost_.reset();
    if (!same && !readHost(path, st, mtime)) return false;
    ++counts_.done;
    report({});
    return true;
  }

  // Takes out every indexed host file under root that is no longer a regular file there.
  bool dropGone(const std::string& root) {
    PathRange range = pathRangeOf(root);
    // Only a missing path, or one that leads through something that is no folder, counts as gone.
    // After another error, such as a refused permission, the rows stay, as the file may still be
    // there.
    auto isGone = [](const std::string& path) {
      struct stat st {};
      return ::lstat(path.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : (errno == ENOENT || errno == ENOTDIR);
    };
    std::vector<std::pair<int64_t, std::string>> gone;
    // For /a the range runs from /a/ to /a0: /a/b.trd lies in it, while /a.zip sorts before it and
    // /ab after it.
    hostsUnder_.reset().bind(1, range.exact).bind(2, range.low).bind(3, range.high);
    while (hostsUnder_.step())
      if (std::string path = hostsUnder_.text(1); isGone(path)) gone.emplace_back(hostsUnder_.integer(0), path);
    hostsUnder_.reset();
    for (const auto& [id, path] : gone) {
      if (!begin()) return false;
      // Looked at again once this run alone may write: another run may have put a file
      // there since.
      if (!isGone(path)) continue;
      // Its containers and their files go with it.
      dropHost_.reset().bind(1, id);
      // The cascade works only with foreign_keys on, which CollectionDb::open sets. A DELETE gives
      // no row, so step() is false on success as well and done() tells that from an error.
      if (!dropHost_.step() && !dropHost_.done()) return fail();
      ++counts_.removed;
      if (!commitWhenDue()) return false;
    }
    return true;
  }

  // A run that changed nothing skips the search for unused listings. NOT IN would match nothing if
  // the list held a NULL; the hash column of file is declared NOT NULL.
  bool finish() {
    // BASIC text is kept once for each program's bytes, while any file has them.
    if (changed_ && (!begin() || !exec("DELETE FROM basic WHERE hash NOT IN (SELECT hash FROM file)"))) return false;
    return commit();
  }

  const std::string& error() const { return error_; }

 private:
  void report(const std::string& line) {
    if (options_.report) options_.report(counts_, line);
  }
  void problem(const std::string& line) {
    ++counts_.failed;
    report(line);
  }

  bool exec(const char* sql) { return db_.exec(sql, error_); }
  bool fail() {
    error_ = db_.error();
    return false;
  }

  // Joins the batch already open or starts one. IMMEDIATE takes the write lock here, so waiting
  // for another run happens before any row is changed.
  bool begin() {
    if (open_) return true;
    if (!exec("BEGIN IMMEDIATE")) return false;
    open_ = true;
    inBatch_ = 0;
    batchStart_ = std::chrono::steady_clock::now();
    return true;
  }
  bool commit() {
    if (!open_) return true;
    open_ = false;
    return exec("COMMIT");
  }
  // Called once a host file's rows are complete, so that a search never sees half of them. The
  // batch ends with its 256th file, or with the first one finished 500 ms or more after it began.
  bool commitWhenDue() {
    changed_ = true;
    if (++inBatch_ < batchFiles && std::chrono::steady_clock::now() - batchStart_ < batchTime) return true;
    return commit();
  }

  bool dropContents(int64_t host) {
    // Files go first, because they are found through the container rows that the second statement
    // deletes.
    dropFiles_.reset().bind(1, host);
    dropContainers_.reset().bind(1, host);
    return (dropFiles_.step() || dropFiles_.done()) && (dropContainers_.step() || dropContainers_.done());
  }

  bool readHost(const std::string& path, const struct stat& st, int64_t mtime) {
    Source source;
    std::string why;
    source.path = path;
    // Only an archive may be larger than a Spectrum file; anything else that large is
    // indexed as unknown without being read.
    uint64_t size = 0;
    // The first 16 bytes tell whether this is an archive, which decides the size bound. A file
    // that fails to be read here or below keeps the rows of an earlier run.
    if (!readFilePrefix(path, 16, source.bytes, size, why)) {
      problem(why);
      return true;
    }
    bool archive = archives::archiveKindOf(source.bytes) != archives::ArchiveKind::none;
    bool tooLarge = static_cast<uint64_t>(st.st_size) > (archive ? archiveBound : spectrumFileBound).maxBytes;
    if (!tooLarge && !readWholeFile(path, archive ? archiveBound : spectrumFileBound, source.bytes, why)) {
      problem(why);
      return true;
    }
    if (!begin()) return false;
    upsertHost_.reset().bind(1, path).bind(2, static_cast<int64_t>(st.st_size)).bind(3, mtime).bind(4, static_cast<int64_t>(st.st_ino));
    if (!upsertHost_.step()) return fail();
    int64_t host = upsertHost_.integer(0);
    // RETURNING leaves the statement on its row, and SQLite refuses a COMMIT while a writing
    // statement is unfinished.
    upsertHost_.reset();
    if (!dropContents(host)) return fail();
    bool ok = true;
    if (tooLarge) {
      // Drops the 16 bytes read as a prefix, which addContainer would otherwise hash and measure
      // as the whole content.
      source.bytes.clear();
      source.size = static_cast<uint64_t>(st.st_size);
      ok = addContainer(host, source, "unknown", "unknown",
                        path + ": larger than " + (archive ? archiveBound : spectrumFileBound).kind + " can be");
    } else if (archive) {
      source.archive = archives::archiveKindOf(source.bytes);
      source.size = source.bytes.size();
      std::string broken;
      // Only the rows are wanted here, so the callback gives no JSON. After a database error the
      // remaining members are passed over without being stored.
      forEachMemberSource(source, [&](const Source& member, const std::string& reason) {
        if (ok) ok = addSource(host, member, reason);
        return std::string();
      }, broken);
      // The archive's own row comes after its members, since only then is it known whether its
      // structure broke off.
      ok = ok && addContainer(host, source, archives::archiveKindName(source.archive), broken.empty() ? "ok" : "damaged", broken);
    } else {
      identifySource(source, path, why);
      ok = addSource(host, source, why);
    }
    if (!ok) return fail();
    ++counts_.read;
    return commitWhenDue();
  }

  bool addSource(int64_t host, const Source& source, const std::string& why) {
    std::string status = statusOf(source);
    return addContainer(host, source, formatName(source.container.format), status, status == "ok" ? "" : why);
  }

  bool addContainer(int64_t host, const Source& source, const char* format, const std::string& status,
                    const std::string& reason) {
    const Container& c = source.container;
    std::vector<FileRow> rows;
    std::optional<ContentHash> screen;
    if (status == "ok" && source.archive == archives::ArchiveKind::none) {
      for (const ZxFile& f : c.files)
        if (!f.deleted) rows.push_back(fileRow(source, f));
      // The screen preview and thumbnail show.
      if (FoundScreen found = findScreen(c); found.file != nullptr) screen = contentHash(ownFileBytes(source, *found.file));
    }
    addContainer_.reset().bind(1, host).bind(2, source.path).bind(3, std::string_view(format)).bind(4, status);
    // reset() cleared the bindings, so a column left unbound, here or below, is stored as NULL.
    if (!reason.empty()) addContainer_.bind(5, reason);
    addContainer_.bind(6, static_cast<int64_t>(source.bytes.empty() ? source.size : source.bytes.size()));
    std::optional<ContentHash> whole;
    // No bytes but a size above 0 means content that was not read: it gets no hashes, while a
    // truly empty file does.
    if (!source.bytes.empty() || source.size == 0) {
      ContentHash hash = contentHash(source.bytes);
      whole = hash;
      addContainer_.bindBlob(7, hash);
      // The catalogues' hashes, slow to make, are made once for each content: a copy
      // already indexed gives them.
      knownHashes_.reset().bindBlob(1, hash);
      // This connection sees its own uncommitted rows, so a copy added earlier in the same batch
      // is found too.
      if (knownHashes_.step()) {
        addContainer_.bind(8, knownHashes_.integer(0)).bindBlob(9, knownHashes_.blob(1)).bindBlob(10, knownHashes_.blob(2));
      } else {
        CatalogueHashes hashes = catalogueHashes(source.bytes);
        addContainer_.bind(8, hashes.crc32).bindBlob(9, hashes.md5).bindBlob(10, hashes.sha1);
      }
      knownHashes_.reset();
    }
    if (screen) addContainer_.bindBlob(11, *screen);
    if (!addContainer_.step()) return false;
    int64_t container = addContainer_.integer(0);
    addContainer_.reset();
    for (const FileRow& r : rows) {
      addFile_.reset().bind(1, container).bind(2, r.file->index).bind(3, displayName(*r.file));
      addFile_.bindBlob(4, std::span(reinterpret_cast<const uint8_t*>(r.file->nameBytes.data()), r.file->nameBytes.size()));
      addFile_.bind(5, r.file->type).bind(6, r.file->start).bind(7, r.file->length).bindBlob(9, r.hash);
      if (whole) addFile_.bindBlob(10, *whole);
      if (c.format == Format::tap || c.format == Format::tzx) {
        std::string_view tape = r.file->nameBytes;
        while (!tape.empty() && tape.back() == ' ') tape.remove_suffix(1);
        // The name goes in without its trailing spaces. A header whose name is all spaces gives an
        // empty blob, which stays distinct from the NULL of a headerless file.
        if (!r.file->headerless) addFile_.bindBlob(8, std::span(reinterpret_cast<const uint8_t*>(tape.data()), tape.size()));
      }
      if (!addFile_.step() && !addFile_.done()) return false;
      if (!r.basic.empty()) {
        // The rows were built before any was stored, so two equal programs in one container both
        // bring their listing; OR IGNORE keeps the first.
        addBasic_.reset().bindBlob(1, r.hash).bind(2, r.basic);
        if (!addBasic_.step() && !addBasic_.done()) return false;
      }
    }
    return true;
  }

  // file points into the source's container, so a row must not outlive that source.
  struct FileRow {
    const ZxFile* file;
    ContentHash hash;
    std::string basic;  // the program's listing, when not indexed already
  };

  // A file's own bytes (a program with its variables, any other file its length, as a disk
  // would keep it), hashed; a program listed as the BASIC viewer lists it.
  FileRow fileRow(const Source& source, const ZxFile& f) {
    FileRow row{&f, {}, {}};
    SectorFile disk;
    bool asDisk = diskFileOf(source.bytes, source.container, f, disk);
    std::vector<uint8_t> own = asDisk ? diskFileBytes(disk) : sourceFileBytes(source, f);
    row.hash = contentHash(own);
    if (asDisk && f.type == 'B') {
      hasBasic_.reset().bindBlob(1, row.hash);
      bool known = hasBasic_.step();
      hasBasic_.reset();
      if (!known) {
        std::vector<uint8_t> buffer(dataBufferSize, 0);
        std::copy_n(disk.sectors.begin(), std::min(disk.sectors.size(), buffer.size()), buffer.begin());
        LoadedFile loaded{disk.header, buffer.data(), disk.sectorCount};
        // The program's lines, without the export's heading and closing lines.
        std::vector<std::string> lines = basicListingLines(loaded);
        // Skips the first and last line: of five, 1 to 3 are kept. Writing i + 1 < size keeps an
        // empty list from wrapping below zero.
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
          row.basic += frontend::cp437ToUtf8(lines[i]);
          row.basic += '\n';
        }
        // An empty text means the listing is indexed already. A program without lines gets a lone
        // line break, so that it is stored as well and found the next time.
        if (row.basic.empty()) row.basic.push_back('\n');
      }
    }
    return row;
  }

  CollectionDb& db_;
  const IndexOptions& options_;
  IndexCounts& counts_;
  std::string error_;
  bool open_ = false;
  bool changed_ = false;
  int inBatch_ = 0;
  std::chrono::steady_clock::time_point batchStart_;
  // Members are initialised in the order they are declared, so db_ must stay above the statements
  // that use it.
  Statement findHost_{db_.handle(), "SELECT size, mtime, inode FROM host WHERE path = ?"};
  Statement upsertHost_{db_.handle(),
                        "INSERT INTO host(path, size, mtime, inode) VALUES(?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET "
                        "size = excluded.size, mtime = excluded.mtime, inode = excluded.inode RETURNING id"};
  Statement dropFiles_{db_.handle(), "DELETE FROM file WHERE container IN (SELECT id FROM container WHERE host = ?)"};
  Statement dropContainers_{db_.handle(), "DELETE FROM container WHERE host = ?"};
  Statement addContainer_{db_.handle(),
                          "INSERT INTO container(host, path, format, status, problem, size, hash, crc32, md5, sha1, "
                          "screen) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"};
  Statement knownHashes_{db_.handle(), "SELECT crc32, md5, sha1 FROM container WHERE hash = ? AND md5 IS NOT NULL LIMIT 1"};
  Statement addFile_{db_.handle(),
                     "INSERT INTO file(container, idx, name, raw, type, start, length, tape, hash, chash) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"};
  Statement hasBasic_{db_.handle(), "SELECT 1 FROM basic WHERE hash = ?"};
  Statement addBasic_{db_.handle(), "INSERT OR IGNORE INTO basic(hash, text) VALUES(?, ?)"};
  Statement hostsUnder_{db_.handle(), "SELECT id, path FROM host WHERE path = ? OR (path > ? AND path < ?)"};
  Statement dropHost_{db_.handle(), "DELETE FROM host WHERE id = ?"};
};

}  // namespace

// Must choose the same bytes as fileRow: a container's screen hash is made from these, and equals
// the hash in the file row of that screen only while both agree.
std::vector<uint8_t> ownFileBytes(const Source& source, const ZxFile& file) {
  SectorFile disk;
  if (diskFileOf(source.bytes, source.container, file, disk)) return diskFileBytes(disk);
  return sourceFileBytes(source, file);
}

// root must have the form absolutePath gives, because dropGone compares it with the stored paths
// as text. Host files that cannot be read do not make this false; they show in counts.
bool indexCollection(CollectionDb& db, const std::string& root, const IndexOptions& options, IndexCounts& counts,
                     std::string& why) {
  Indexer indexer(db, options, counts);
  if (!indexer.prepared(why)) return false;
  if (options.countFirst) {
    indexer.walk(root, false, [&](const std::string& path, const struct stat&) {
      if (!indexer.isDatabase(path)) ++counts.found;
      return true;
    });
  }
  bool ok = true;
  indexer.walk(root, true, [&](const std::string& path, const struct stat& st) {
    if (indexer.isDatabase(path)) return true;
    if (!options.countFirst) ++counts.found;
    return ok = indexer.file(path, st);
  });
  // finish() comes after dropGone(), so that listings used only by the files just removed go as
  // well, and the last batch is committed.
  ok = ok && indexer.dropGone(root) && indexer.finish();
  if (!ok) why = indexer.error();
  return ok;
}

}  // namespace tool
