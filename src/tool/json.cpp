/*
 * Builds the JSON object of a container and its files, and sends finished text to standard output.
 * appendContainerJson writes the path, the status and whatever was read, handing each file to
 * appendFileJson; the functions that return a string run the same appenders on a JsonText of their
 * own. Text goes out strictly in order and nothing places commas by itself, so each optional
 * member brings its own leading comma and relies on "file" having come first.
 */
#include "tool/json.h"

#include <algorithm>
#include <cstdio>

#include "frontend/printable.h"
#include "tool/names.h"

namespace tool {

namespace {

// Walks the text one character at a time; a length of 0 from utf8Length means the bytes there are
// not UTF-8. Empty text passes.
bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t codePoint = 0;
    size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : frontend::utf8Length(text.substr(i), codePoint);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void appendStringArray(JsonText& out, const std::vector<std::string>& texts) {
  out.raw('[');
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out.raw(',');
    out.string(texts[i]);
  }
  out.raw(']');
}

// The most a file's object takes besides its name and name bytes: under 200 bytes of
// member names and punctuation, and ten numbers.
constexpr size_t fileObjectBound = 200 + 10 * JsonText::maxDigits;

void appendFileJson(JsonText& out, const ZxFile& f, bool disk) {
  // Most names and types are their bytes as they are, and are written straight from them.
  std::string_view name = trimmedName(f);
  char type = static_cast<char>(f.type);
  // A quote is tested for apart, in type and name, because copied as it is it would end the JSON
  // string early.
  bool plain = shownAsItIs(f) && type != '"' && std::none_of(name.begin(), name.end(), [](char c) { return c == '"'; });
  // The run's own writes check no room, so a member added below must fit this bound. For an 8-byte
  // name with 8 name bytes it is 400 + 8 + 34 = 442.
  JsonText::Run run(out, fileObjectBound + name.size() + JsonText::bytesArrayBound(f.nameBytes));
  run.raw("{\"index\":");
  run.number(f.index);
  run.raw(",\"name\":");
  if (plain) {
    run.raw('"');
    run.raw(name);
    run.raw('.');
    run.raw(type);
    run.raw('"');
  } else {
    // Escaped text may outgrow the bound, so it goes through the text, which makes its own room;
    // the run then reserves its whole bound afresh.
    run.string(displayName(f));
  }
  run.raw(",\"nameBytes\":");
  run.bytesArray(f.nameBytes);
  run.raw(",\"type\":");
  if (plain) {
    run.raw('"');
    run.raw(type);
    run.raw('"');
  } else {
    run.string(escapedBytes(std::string_view(&type, 1)));
  }
  run.raw(",\"start\":");
  run.number(f.start);
  run.raw(",\"length\":");
  run.number(f.length);
  run.raw(",\"sectors\":");
  run.number(f.sectorCount);
  if (disk) {
    run.raw(",\"track\":");
    run.number(f.track);
    run.raw(",\"sector\":");
    run.number(f.sector);
  }
  run.raw(",\"deleted\":");
  run.boolean(f.deleted);
  if (!disk) {
    run.raw(",\"bytes\":");
    run.number(f.dataSize);
  }
  if (!f.extension.empty()) {
    run.raw(",\"plus3Header\":");
    run.boolean(f.headerSize != 0);
  }
  run.raw('}');
}

}  // namespace

std::string jsonString(std::string_view text) {
  JsonText out;
  out.string(text);
  // Copied, because text() is a view into the block that out frees on return.
  return std::string(out.text());
}

// Writes members without braces, for the caller to put inside an object.
void appendFilePathMembers(JsonText& out, const std::string& path) {
  out.raw("\"file\":");
  out.string(path);
  if (isUtf8(path)) return;
  out.raw(",\"fileBytes\":");
  out.bytesArray(path);
}

std::string filePathMembers(const std::string& path) {
  JsonText out;
  appendFilePathMembers(out, path);
  return std::string(out.text());
}

// A null container leaves just the path, status and problem, and a null report leaves out the
// check's arrays. When files is given, withDeleted has no effect: the list is written as it
// stands.
void appendContainerJson(JsonText& out, const std::string& path, const std::string& status, const std::string& problem,
                         const Container* c, bool withDeleted, const std::vector<const ZxFile*>* files,
                         const CheckReport* report) {
  out.raw('{');
  appendFilePathMembers(out, path);
  out.raw(",\"status\":");
  out.string(status);
  if (!problem.empty()) {
    out.raw(",\"problem\":");
    out.string(problem);
  }
  // Tested apart from the result below, so a container that was recognised but not read still
  // names its format.
  if (c != nullptr && c->format != Format::unknown) {
    out.raw(",\"format\":");
    out.string(formatName(c->format));
  }
  if (c != nullptr && c->result == ReadResult::ok) {
    bool disk = isTrdosDisk(c->format);
    if (disk) {
      out.raw(",\"geometry\":{\"diskType\":");
      out.number(c->diskType);
      out.raw(",\"tracks\":");
      out.number(c->tracks);
      out.raw(",\"sides\":");
      out.number(c->sides);
      out.raw("},\"cut\":");
      out.boolean(c->cut);
      out.raw(",\"label\":");
      out.string(escapedBytes(c->label));
      out.raw(",\"labelBytes\":");
      out.bytesArray(c->label);
      out.raw(",\"free\":");
      out.number(c->freeSectors);
      out.raw(",\"firstFree\":{\"track\":");
      out.number(c->firstFreeTrack);
      out.raw(",\"sector\":");
      out.number(c->firstFreeSector);
      out.raw("},\"fileCount\":");
      out.number(c->fileCount);
      out.raw(",\"deletedCount\":");
      out.number(c->deletedCount);
    }
    out.raw(",\"files\":[");
    // A flag rather than an index decides the comma, since skipped deleted files would otherwise
    // leave a stray one.
    bool first = true;
    auto add = [&](const ZxFile& f) {
      if (!first) out.raw(',');
      first = false;
      appendFileJson(out, f, disk);
    };
    if (files != nullptr) {
      for (const ZxFile* f : *files) add(*f);
    } else {
      for (const ZxFile& f : c->files)
        if (withDeleted || !f.deleted) add(f);
    }
    out.raw("],\"notes\":");
    appendStringArray(out, c->notes);
    out.raw(",\"warnings\":");
    appendStringArray(out, c->warnings);
  }
  // Outside the test for a good read, so a report is written for a damaged container too.
  if (report != nullptr) {
    out.raw(",\"problems\":");
    appendStringArray(out, report->problems);
    out.raw(",\"repaired\":");
    appendStringArray(out, report->repaired);
    out.raw(",\"remarks\":");
    appendStringArray(out, report->remarks);
  }
  out.raw('}');
}

std::string containerJson(const std::string& path, const std::string& status, const std::string& problem,
                          const Container* c, bool withDeleted, const std::vector<const ZxFile*>* files,
                          const CheckReport* report) {
  JsonText out;
  appendContainerJson(out, path, status, problem, c, withDeleted, files, report);
  return std::string(out.text());
}

// The index must be 0 for the first object printed, even if its text is empty, or the array would
// open with a comma.
void printJsonItem(size_t index, const std::string& object) {
  if (index > 0) std::fputs(",\n", stdout);
  std::fwrite(object.data(), 1, object.size(), stdout);
}

void writeJsonText(JsonText& text) {
  if (text.size() == 0) return;  // an empty text may have no block at all
  std::fwrite(text.text().data(), 1, text.size(), stdout);
  // Only the length is reset: the block stays and is filled again by the next part of the listing.
  text.clear();
}

// Flushes even when the text is empty, which pushes out what standard output still holds from
// earlier writes.
void flushJsonText(JsonText& text) {
  writeJsonText(text);
  std::fflush(stdout);
}

}  // namespace tool
