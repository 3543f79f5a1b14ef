#include "tool/source.h"

#include "containers/identify.h"
#include "containers/trdimage.h"
#include "tool/hostfiles.h"
#include "tool/names.h"

namespace tool {

bool openSource(const std::string& path, Source& source, bool listingOnly, std::string& why) {
  source.path = path;
  if (listingOnly && path != "-") {
    if (!readFilePrefix(path, trdListingBytes, source.bytes, source.size, why)) return false;
    Format format = guessFormat(source.bytes, source.size, path);
    if (format == Format::trd) {
      source.container = readTrdImage(source.bytes, source.size);
    } else if (source.bytes.size() < source.size) {
      if (!readWholeFile(path, spectrumFileBound, source.bytes, why)) return false;
      source.container = readContainer(source.bytes, guessFormat(source.bytes, source.size, path));
    } else {
      source.container = readContainer(source.bytes, format);
    }
  } else {
    if (!readWholeFile(path, spectrumFileBound, source.bytes, why)) return false;
    source.size = source.bytes.size();
    source.container = readContainer(source.bytes, guessFormat(source.bytes, source.size, path));
  }
  source.readable = true;
  switch (source.container.result) {
    case ReadResult::ok: return true;
    case ReadResult::unknown: why = path + ": not a format velmora-tool knows"; return false;
    case ReadResult::damaged: why = path + ": damaged " + formatName(source.container.format) + ": " + source.container.problem; return false;
  }
  return false;
}

std::string statusOf(const Source& source) {
  if (!source.readable) return "unreadable";
  switch (source.container.result) {
    case ReadResult::ok: return "ok";
    case ReadResult::unknown: return "unknown";
    case ReadResult::damaged: return "damaged";
  }
  return "unknown";
}

std::vector<uint8_t> sourceFileBytes(const Source& source, const ZxFile& file) {
  return containerFileBytes(source.bytes, source.container, file);
}

std::vector<const ZxFile*> selectFiles(const Container& container, const std::vector<std::string>& patterns,
                                       bool all, std::vector<std::string>& unmatched) {
  std::vector<const ZxFile*> chosen;
  std::vector<bool> used(patterns.size(), false);
  for (const ZxFile& file : container.files) {
    if (file.deleted && !all) continue;
    bool take = patterns.empty();
    for (size_t i = 0; i < patterns.size(); ++i)
      if (nameMatches(patterns[i], file)) {
        used[i] = true;
        take = true;
      }
    if (take) chosen.push_back(&file);
  }
  for (size_t i = 0; i < patterns.size(); ++i)
    if (!used[i]) unmatched.push_back(patterns[i]);
  return chosen;
}

}  // namespace tool
