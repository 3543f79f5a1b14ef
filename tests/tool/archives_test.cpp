// Containers inside archives made by Debian's zip, gzip, bzip2 and xz: read in memory,
// members named ARCHIVE//MEMBER, nested, damaged, too large, and never written into.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/testmachine.h"
#include "tool/toolrun.h"
#include "tool/tooltest.h"

namespace {

using namespace tooltest;
using testing_support::readFile;
using testing_support::writeFile;

// Runs an archiver of /usr/bin in dir; the test fails when it does.
void archive(const ToolDir& dir, std::vector<std::string> argv) {
  argv[0] = "/usr/bin/" + argv[0];
  std::string shown;
  for (const std::string& a : argv) shown += a + " ";
  int code = testing_support::runProcess(argv, dir.path(), "/dev/null", dir.path() / "../archiver.out",
                                         dir.path() / "../archiver.err");
  ASSERT_EQ(code, 0) << shown << readFile(dir.path() / "../archiver.err");
}

// A disk of two files, the second's sectors each filled with its record number, 2.
Bytes twoFileDisk() {
  return trdOf({{"first   ", 'C', 32768, 300, 2}, {"second  ", 'C', 24576, 200, 1}});
}

// Every file the disk holds, as --as raw gives it.
std::string secondFileBytes() { return std::string(200, '\x02'); }

// A folder holding disk.trd, its gzip, bzip2 and xz forms, a zip of it with notes.txt,
// and a zip holding that zip and the gzip.
void makeCollection(const ToolDir& dir) {
  writeFile(dir / "disk.trd", text(twoFileDisk()));
  writeFile(dir / "notes.txt", "not a Spectrum file\n");
  archive(dir, {"zip", "-q", "set.zip", "disk.trd", "notes.txt"});
  archive(dir, {"gzip", "-k", "disk.trd"});
  archive(dir, {"bzip2", "-k", "disk.trd"});
  archive(dir, {"xz", "-k", "disk.trd"});
  archive(dir, {"zip", "-q", "outer.zip", "set.zip", "disk.trd.gz"});
}

TEST(ToolArchives, AFileIsReadThroughEveryKindOfArchiveAndNesting) {
  ToolDir dir;
  makeCollection(dir);
  for (const char* path : {"disk.trd", "set.zip//disk.trd", "disk.trd.gz", "disk.trd.bz2", "disk.trd.xz",
                           "disk.trd.gz//disk.trd", "outer.zip//set.zip//disk.trd", "outer.zip//disk.trd.gz",
                           "outer.zip//disk.trd.gz//disk.trd"}) {
    SCOPED_TRACE(path);
    ToolResult listing = dir.run({"ls", path});
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_EQ(listing.out, "first.C\nsecond.C\n");
    ToolResult got = dir.run({"get", path, "second", "--as", "raw", "-O"});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(got.out, secondFileBytes());
  }
  // A directory before "//" is a directory: the path is an ordinary one.
  std::filesystem::create_directory(dir / "sub");
  writeFile(dir / "sub" / "d.trd", text(twoFileDisk()));
  EXPECT_EQ(dir.run({"ls", "sub//d.trd"}).out, "first.C\nsecond.C\n");
}

TEST(ToolArchives, AZipIsListedMemberByMember) {
  ToolDir dir;
  makeCollection(dir);
  ToolResult text = dir.run({"ls", "outer.zip"});
  EXPECT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out,
            "outer.zip//set.zip//disk.trd:\nfirst.C\nsecond.C\n\n"
            "outer.zip//set.zip//notes.txt: plain file, 20 bytes\n\n"
            "outer.zip//disk.trd.gz:\nfirst.C\nsecond.C\n");
  ToolResult json = dir.run({"ls", "--json", "set.zip"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out.rfind("[{\"file\":\"set.zip\",\"status\":\"ok\",\"format\":\"zip\",\"members\":[{\"file\":"
                           "\"set.zip//disk.trd\",\"status\":\"ok\",\"format\":\"trd\",", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("{\"file\":\"set.zip//notes.txt\",\"status\":\"plain\",\"size\":20}]}]"), std::string::npos)
      << json.out;
  ToolResult identify = dir.run({"identify", "set.zip", "disk.trd.xz"});
  EXPECT_EQ(identify.out,
            "set.zip: zip archive\nset.zip//disk.trd: trd, 80 tracks, 2 sides, 2 files\n"
            "set.zip//notes.txt: plain file, 20 bytes\ndisk.trd.xz: trd, 80 tracks, 2 sides, 2 files\n");
  // A zip's own object and a plain member's give the exact bytes of a path that is not UTF-8.
  writeFile(dir / "n\xe9.txt", "x");
  archive(dir, {"zip", "-q", "z\xe9.zip", "n\xe9.txt"});
  ToolResult latin = dir.run({"ls", "--json", "z\xe9.zip"});
  EXPECT_EQ(latin.exitCode, 0) << latin.err;
  EXPECT_NE(latin.out.find("[{\"file\":\"z\\u00e9.zip\",\"fileBytes\":[122,233,46,122,105,112],"), std::string::npos)
      << latin.out;
  EXPECT_NE(latin.out.find("\"fileBytes\":[122,233,46,122,105,112,47,47,110,233,46,116,120,116],\"status\":\"plain\""),
            std::string::npos)
      << latin.out;
  // A zip named where one file is wanted says how to name a member.
  ToolResult get = dir.run({"get", "set.zip", "-O"});
  EXPECT_EQ(get.exitCode, 3);
  EXPECT_NE(get.err.find("set.zip//NAME"), std::string::npos) << get.err;
}

TEST(ToolArchives, PreviewsAndThumbnailsReachIntoArchives) {
  ToolDir dir;
  makeCollection(dir);
  // A zip named alone stands for its first container, named before the catalogue.
  ToolResult zip = dir.run({"preview", "outer.zip", "--format", "text", "--height", "2"});
  EXPECT_EQ(zip.exitCode, 0) << zip.err;
  EXPECT_EQ(zip.out.rfind("set.zip//disk.trd: TRD", 0), 0u) << zip.out;
  EXPECT_EQ(std::count(zip.out.begin(), zip.out.end(), '\n'), 2);
  for (const char* path : {"set.zip//disk.trd", "disk.trd.xz"}) {
    ToolResult r = dir.run({"preview", path, "--format", "text"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("TRD", 0), 0u) << r.out;
  }
  // No screen on the disk: the placeholder, and exit 1 to say so.
  EXPECT_EQ(dir.run({"thumbnail", "outer.zip//set.zip//disk.trd", "disk.png"}).exitCode, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "disk.png"));
  EXPECT_EQ(dir.run({"thumbnail", "set.zip//notes.txt", "notes.png"}).exitCode, 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "notes.png"));
}

TEST(ToolArchives, DamageIsTheMembersOrTheArchives) {
  ToolDir dir;
  makeCollection(dir);
  // A member stored as it is, one of its bytes changed: its check value no longer fits.
  writeFile(dir / "b.txt", std::string(4000, 'b'));
  archive(dir, {"zip", "-q", "-0", "mixed.zip", "disk.trd", "b.txt"});
  std::string zip = readFile(dir / "mixed.zip");
  size_t at = zip.find(std::string(100, 'b'));
  ASSERT_NE(at, std::string::npos);
  zip[at + 50] = 'x';
  writeFile(dir / "mixed.zip", zip);
  ToolResult listing = dir.run({"ls", "mixed.zip"});
  EXPECT_EQ(listing.exitCode, 1);
  EXPECT_EQ(listing.out, "mixed.zip//disk.trd:\nfirst.C\nsecond.C\n");
  EXPECT_EQ(std::count(listing.err.begin(), listing.err.end(), '\n'), 1) << listing.err;
  EXPECT_NE(listing.err.find("mixed.zip//b.txt: damaged"), std::string::npos) << listing.err;
  EXPECT_EQ(dir.run({"identify", "mixed.zip"}).exitCode, 1);
  EXPECT_EQ(dir.run({"check", "mixed.zip"}).exitCode, 1);

  // Cut short: the zip's own structure, or the compressed stream, is gone.
  auto half = [&](const char* name) {
    std::string whole = readFile(dir / name);
    return whole.substr(0, whole.size() / 2);
  };
  writeFile(dir / "cut.zip", half("set.zip"));
  writeFile(dir / "cut.gz", half("disk.trd.gz"));
  writeFile(dir / "cut.xz", half("disk.trd.xz"));
  for (const char* path : {"cut.zip", "cut.gz", "cut.xz"}) {
    SCOPED_TRACE(path);
    for (const char* command : {"ls", "identify", "check"}) {
      ToolResult r = dir.run({command, path});
      EXPECT_EQ(r.exitCode, 3) << command;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.err.rfind(std::string("velmora-tool: ") + path + ": damaged", 0), 0u) << r.err;
    }
  }
  // Four archives deep is one too many; a member that is not there is named.
  archive(dir, {"zip", "-q", "z3.zip", "outer.zip"});
  archive(dir, {"zip", "-q", "z4.zip", "z3.zip"});
  EXPECT_EQ(dir.run({"ls", "z3.zip//outer.zip//set.zip//disk.trd"}).out, "first.C\nsecond.C\n");
  ToolResult deep = dir.run({"ls", "z4.zip//z3.zip//outer.zip//set.zip//disk.trd"});
  EXPECT_EQ(deep.exitCode, 3);
  EXPECT_NE(deep.err.find("nested deeper than 3"), std::string::npos) << deep.err;
  // The same depth when the listing starts from a zip inside.
  for (const char* path : {"z4.zip", "z4.zip//z3.zip"}) {
    SCOPED_TRACE(path);
    ToolResult listed = dir.run({"ls", path});
    EXPECT_EQ(listed.out.find("set.zip//disk.trd"), std::string::npos) << listed.out;
    EXPECT_NE(listed.err.find("outer.zip//set.zip: archives nested deeper than 3"), std::string::npos) << listed.err;
  }
  ToolResult missing = dir.run({"ls", "set.zip//nothere.trd"});
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_EQ(missing.err, "velmora-tool: set.zip: no member nothere.trd\n");
}

TEST(ToolArchives, AMemberThatUnpacksPastTheBoundIsRefusedAndNothingIsWritten) {
  ToolDir dir;
  // 40 MiB of zeros: a few dozen KiB packed, far past what any Spectrum file holds.
  writeFile(dir / "big.trd", std::string(40u << 20, '\0'));
  archive(dir, {"zip", "-q", "bomb.zip", "big.trd"});
  archive(dir, {"gzip", "big.trd"});
  std::set<std::string> before = entriesOf(dir.path());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"ls", "bomb.zip//big.trd"}, {"get", "bomb.zip//big.trd", "-o", "."}, {"ls", "big.trd.gz"},
           {"convert", "big.trd.gz", "out.trd"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    ToolResult r = dir.run(args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("larger than"), std::string::npos) << r.err;
  }
  ToolResult listing = dir.run({"ls", "bomb.zip"});
  EXPECT_EQ(listing.exitCode, 1);
  EXPECT_EQ(entriesOf(dir.path()), before);
}

// libarchive is opened when the first archive is met, not linked: a command on a plain
// image maps none of it, and without a usable libarchive only archives are refused. So are
// libcrypto and libxml2, which only the collection's catalogue hashes and XML catalogues use.
TEST(ToolArchives, LibarchiveIsOpenedOnlyWhenAnArchiveIsRead) {
  ToolDir dir;
  makeCollection(dir);
  int code = testing_support::runProcess({"/usr/bin/readelf", "-d", VELMORA_TOOL_BINARY}, dir.path(), "/dev/null",
                                         dir.path() / "../readelf.out", dir.path() / "../readelf.err");
  ASSERT_EQ(code, 0);
  std::string dynamic = readFile(dir.path() / "../readelf.out");
  ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  // Nor are the libraries that only hashing for catalogues and reading XML ones need.
  for (const char* library : {"libarchive", "libcrypto", "libxml2"}) EXPECT_EQ(dynamic.find(library), std::string::npos) << dynamic;
  // A file by libarchive's soname that is no library, where the loader looks first.
  std::filesystem::create_directory(dir / "lib");
  writeFile(dir / "lib" / "libarchive.so.13", "not a library");
  auto run = [&](const std::string& path) {
    return testing_support::runProcess({"/usr/bin/env", "LD_LIBRARY_PATH=" + (dir / "lib").string(),
                                        VELMORA_TOOL_BINARY, "ls", path},
                                       dir.path(), "/dev/null", dir.path() / "../ls.out", dir.path() / "../ls.err");
  };
  EXPECT_EQ(run("disk.trd"), 0);
  EXPECT_EQ(run("set.zip"), 3);
  std::string err = readFile(dir.path() / "../ls.err");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("reading archives needs libarchive"), std::string::npos) << err;
}

TEST(ToolArchives, NothingIsWrittenIntoAnArchive) {
  ToolDir dir;
  makeCollection(dir);
  writeFile(dir / "code.bin", "abc");
  std::string zip = readFile(dir / "set.zip");
  std::string gz = readFile(dir / "disk.trd.gz");
  struct Case {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"put", "set.zip", "code.bin"}, "set.zip"},
      {{"put", "set.zip//disk.trd", "code.bin"}, "set.zip"},
      {{"rm", "set.zip//disk.trd", "first"}, "set.zip"},
      {{"pack", "disk.trd.gz"}, "disk.trd.gz"},
      {{"check", "--fix", "outer.zip//set.zip//disk.trd"}, "outer.zip"},
      {{"new", "set.zip//new.trd"}, "set.zip"},
      {{"convert", "disk.trd", "set.zip//disk.scl"}, "set.zip"},
      {{"hex", "disk.trd", "first", "-o", "disk.trd.gz"}, "disk.trd.gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ToolResult r = dir.run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "velmora-tool: " + c.named + ": an archive; velmora-tool reads archives but writes into none\n");
  }
  EXPECT_TRUE(readFile(dir / "set.zip") == zip);
  EXPECT_TRUE(readFile(dir / "disk.trd.gz") == gz);
}

}  // namespace
