#pragma once
// The one JSON shape of ls, identify and check: an object per container (see the README).
#include <string>
#include <vector>

#include "containers/container.h"
#include "tool/jsontext.h"

namespace tool {

std::string jsonString(std::string_view text);
// The "file" member of a path's object: its text, and for a path that is not UTF-8 its
// exact bytes in "fileBytes" too.
std::string filePathMembers(const std::string& path);
void appendFilePathMembers(JsonText& out, const std::string& path);
// What check found, and what --fix repaired of it.
struct CheckReport {
  std::vector<std::string> problems;
  std::vector<std::string> repaired;
  std::vector<std::string> remarks;  // told, but no problem: nothing the panels trip over
};

// status is "ok", "damaged", "unknown" or "unreadable"; files are the container's own when
// null (deleted ones with withDeleted); report only for check.
std::string containerJson(const std::string& path, const std::string& status, const std::string& problem,
                          const Container* container, bool withDeleted, const std::vector<const ZxFile*>* files,
                          const CheckReport* report);
// The same object appended to out.
void appendContainerJson(JsonText& out, const std::string& path, const std::string& status, const std::string& problem,
                         const Container* container, bool withDeleted, const std::vector<const ZxFile*>* files,
                         const CheckReport* report);
// Prints the object of the index-th container of an array on standard output, after the
// separator from the one before it; the caller prints the brackets.
void printJsonItem(size_t index, const std::string& object);
// Writes the text on standard output, and empties it: a long listing goes out in blocks of
// about jsonBlockBytes, each written at once.
constexpr size_t jsonBlockBytes = 64 * 1024;
void writeJsonText(JsonText& text);

}  // namespace tool
