#include "tool/json.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "frontend/printable.h"
#include "tool/names.h"

namespace tool {

namespace {

// The listing of many containers is built in one string each: the parts are appended to
// it, never made as strings of their own.
void appendNumber(std::string& out, int64_t value) {
  char digits[20];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// "[n,n,...]", a short run at a time through a buffer on the stack.
void appendBytesArray(std::string& out, std::string_view bytes) {
  char buffer[4 * 64 + 1];
  size_t used = 0;
  buffer[used++] = '[';
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (used > sizeof buffer - 4) {
      out.append(buffer, used);
      used = 0;
    }
    if (i) buffer[used++] = ',';
    used = static_cast<size_t>(std::to_chars(buffer + used, buffer + sizeof buffer, static_cast<unsigned char>(bytes[i])).ptr - buffer);
  }
  out.append(buffer, used);
  out.push_back(']');
}

std::string bytesArray(std::string_view bytes) {
  std::string out;
  appendBytesArray(out, bytes);
  return out;
}

void appendJsonString(std::string& out, std::string_view text);

bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t codePoint = 0;
    size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : frontend::utf8Length(text.substr(i), codePoint);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string stringArray(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ",";
    out += jsonString(texts[i]);
  }
  return out + "]";
}

void appendFileJson(std::string& out, const ZxFile& f, bool disk) {
  auto field = [&out](std::string_view name, int64_t value) {
    out.append(name);
    appendNumber(out, value);
  };
  field("{\"index\":", f.index);
  out += ",\"name\":";
  appendJsonString(out, displayName(f));
  out += ",\"nameBytes\":";
  appendBytesArray(out, f.nameBytes);
  out += ",\"type\":";
  appendJsonString(out, escapedBytes(std::string(1, static_cast<char>(f.type))));
  field(",\"start\":", f.start);
  field(",\"length\":", f.length);
  field(",\"sectors\":", f.sectorCount);
  if (disk) {
    field(",\"track\":", f.track);
    field(",\"sector\":", f.sector);
  }
  out += f.deleted ? ",\"deleted\":true" : ",\"deleted\":false";
  if (!disk) field(",\"bytes\":", f.dataSize);
  if (!f.extension.empty()) out += f.headerSize ? ",\"plus3Header\":true" : ",\"plus3Header\":false";
  out.push_back('}');
}

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    auto b = static_cast<unsigned char>(c);
    char32_t codePoint = 0;
    size_t length = b >= 0x80 ? frontend::utf8Length(text.substr(i), codePoint) : 0;
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (length > 0 && codePoint >= 0xA0) {
      // UTF-8 text (a host path) stays as it is.
      out.append(text.substr(i, length));
      i += length - 1;
    } else if (b < 0x20 || b >= 0x7F) {
      // Control characters, C1 ones too, escaped; a byte that is not UTF-8 as the code
      // point of its value (the exact bytes of a path are then in "fileBytes").
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", length > 0 ? static_cast<unsigned>(codePoint) : b);
      out += hex;
      if (length > 0) i += length - 1;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

std::string filePathMembers(const std::string& path) {
  std::string out = "\"file\":";
  appendJsonString(out, path);
  if (!isUtf8(path)) out += ",\"fileBytes\":" + bytesArray(path);
  return out;
}

std::string containerJson(const std::string& path, const std::string& status, const std::string& problem,
                          const Container* c, bool withDeleted, const std::vector<const ZxFile*>* files,
                          const CheckReport* report) {
  std::string out;
  // About what a listing takes, so that the string seldom grows.
  out.reserve(512 + (c != nullptr ? c->files.size() * 192 : 0));
  out += '{';
  out += filePathMembers(path);
  out += ",\"status\":" + jsonString(status);
  if (!problem.empty()) out += ",\"problem\":" + jsonString(problem);
  if (c != nullptr && c->format != Format::unknown) out += ",\"format\":" + jsonString(formatName(c->format));
  if (c != nullptr && c->result == ReadResult::ok) {
    bool disk = isTrdosDisk(c->format);
    if (disk) {
      out += ",\"geometry\":{\"diskType\":" + std::to_string(c->diskType) + ",\"tracks\":" + std::to_string(c->tracks) +
             ",\"sides\":" + std::to_string(c->sides) + "}";
      out += std::string(",\"cut\":") + (c->cut ? "true" : "false");
      out += ",\"label\":" + jsonString(escapedBytes(c->label)) + ",\"labelBytes\":" + bytesArray(c->label);
      out += ",\"free\":" + std::to_string(c->freeSectors) + ",\"firstFree\":{\"track\":" +
             std::to_string(c->firstFreeTrack) + ",\"sector\":" + std::to_string(c->firstFreeSector) + "}";
      out += ",\"fileCount\":" + std::to_string(c->fileCount) + ",\"deletedCount\":" + std::to_string(c->deletedCount);
    }
    out += ",\"files\":[";
    bool first = true;
    auto add = [&](const ZxFile& f) {
      if (!first) out += ",";
      first = false;
      appendFileJson(out, f, disk);
    };
    if (files != nullptr) {
      for (const ZxFile* f : *files) add(*f);
    } else {
      for (const ZxFile& f : c->files)
        if (withDeleted || !f.deleted) add(f);
    }
    out += "],\"notes\":" + stringArray(c->notes) + ",\"warnings\":" + stringArray(c->warnings);
  }
  if (report != nullptr)
    out += ",\"problems\":" + stringArray(report->problems) + ",\"repaired\":" + stringArray(report->repaired) +
           ",\"remarks\":" + stringArray(report->remarks);
  return out + "}";
}

void printJsonItem(size_t index, const std::string& object) {
  if (index > 0) std::fputs(",\n", stdout);
  std::fwrite(object.data(), 1, object.size(), stdout);
}

}  // namespace tool
