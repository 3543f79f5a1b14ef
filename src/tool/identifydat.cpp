// identify --dat: names the collection's files from a catalogue by their whole-file hashes.
#include <cstdio>

#include "tool/collectiondb.h"
#include "tool/command.h"
#include "tool/datfile.h"
#include "tool/hostfiles.h"
#include "tool/json.h"

namespace tool {

namespace {

// A catalogue of a few megabytes lists a whole platform's sets.
constexpr ReadBound catalogueBound{256u << 20, "a catalogue"};

}  // namespace

// Matches the sizes and hashes stored in the index against the catalogue; the collection's own
// files are not opened, so the answers are as old as the index. The catalogue is parsed whole
// before the index is opened.
int runIdentifyDat(const Args& args) {
  std::string datPath = args.value("--dat");
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(datPath, catalogueBound, bytes, why)) {
    complain(why);
    return exitUnreadable;
  }
  DatFile dat;
  if (!dat.parse(std::string(bytes.begin(), bytes.end()), why)) {
    complain(datPath + ": " + why);
    return exitUnreadable;
  }
  CollectionDb db;
  if (!db.open(args.value("--db", defaultIndexPath()), false, why)) {
    complain(why);
    return exitUnreadable;
  }
  // Every container and file of unknown format the index holds whole, not the archives
  // around them: catalogues name the files inside.
  std::string sql =
      "SELECT path, size, crc32, md5, sha1 FROM container WHERE md5 IS NOT NULL AND format NOT IN "
      "('zip', 'gzip', 'bzip2', 'xz')";
  std::vector<std::string> values;
  if (!args.positional.empty()) {
    // The 0 is a false first term, so each directory can be added alike with OR: two of them give
    // AND (0 OR a OR b). The parentheses keep the OR from bypassing the md5 and format conditions.
    sql += " AND (0";
    for (const std::string& dir : args.positional) sql += " OR " + pathUnder("path", dir, values);
    sql += ")";
  }
  sql += " ORDER BY path";
  Statement query(db.handle(), sql.c_str());
  if (!query.ok()) {
    complain(db.error());
    return exitUnreadable;
  }
  query.bindTexts(values);
  bool json = args.has("--json");
  size_t known = 0, unknown = 0;
  if (json) std::fputs("[", stdout);
  while (query.step()) {
    std::string path = query.text(0);
    CatalogueHashes hashes;
    hashes.crc32 = static_cast<uint32_t>(query.integer(2));
    std::vector<uint8_t> md5 = query.blob(3), sha1 = query.blob(4);
    // The copies below fill arrays of 16 and 20 bytes, so a blob of another length must not reach
    // them. Such a row is passed over and counted neither as known nor as unknown.
    if (md5.size() != hashes.md5.size() || sha1.size() != hashes.sha1.size()) continue;
    std::copy(md5.begin(), md5.end(), hashes.md5.begin());
    std::copy(sha1.begin(), sha1.end(), hashes.sha1.begin());
    std::string by;
    const DatRom* rom = dat.find(static_cast<uint64_t>(query.integer(1)), hashes, by);
    if (json) {
      std::string object = "{\"container\":" + jsonString(path);
      if (rom != nullptr)
        object += ",\"status\":\"known\",\"game\":" + jsonString(rom->game) + ",\"name\":" + jsonString(rom->name) +
                  ",\"by\":" + jsonString(by);
      else
        object += ",\"status\":\"unknown\"";
      // The sum is the number of items printed before this one, 0 for the first, because the
      // counters move only at the end of the loop.
      printJsonItem(known + unknown, object + "}");
    } else if (rom != nullptr) {
      std::printf("%s: %s (%s; by %s)\n", terminalText(path).c_str(), terminalText(rom->name).c_str(),
                  terminalText(rom->game).c_str(), by.c_str());
    } else {
      std::printf("%s: unknown\n", terminalText(path).c_str());
    }
    ++(rom != nullptr ? known : unknown);
  }
  if (json) std::fputs("]\n", stdout);
  // step also returns false on an error, so done tells a finished query from a broken one. By then
  // the JSON array is closed, and only the message and exit code show that rows may be lacking.
  if (!query.done()) {
    complain(db.error());
    return exitUnreadable;
  }
  if (!json) std::printf("%zu known, %zu unknown, of %zu in the catalogue\n", known, unknown, dat.size());
  // A query that reaches no rows leaves unknown at 0 and so ends as exitDone.
  return unknown == 0 ? exitDone : exitPartly;
}

}  // namespace tool
