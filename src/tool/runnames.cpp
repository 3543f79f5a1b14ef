/*
 * Records the display name of every file noted in a run and complains about cut and repeated
 * names.
 */
#include "tool/runnames.h"

#include "tool/command.h"
#include "tool/names.h"

namespace tool {

void RunNames::note(const std::string& hostPath, const uint8_t (&name8)[8], uint8_t type, bool cut) {
  ZxFile file;
  file.nameBytes.assign(reinterpret_cast<const char*>(name8), 8);
  file.type = type;
  std::string name = displayName(file);
  if (cut) complain(hostPath + ": named " + name + ", its name cut to 8 characters");
  // emplace keeps the earlier entry, so a third file is also compared with the first.
  auto [first, isNew] = given_.emplace(name, hostPath);
  if (!isNew) complain(hostPath + ": named " + name + ", as " + first->second + " is in this run");
}

}  // namespace tool
