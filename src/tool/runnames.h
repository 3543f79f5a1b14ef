#pragma once
// The names the files of one put or new get in the image, so that a host name cut to eight
// characters, and a name two files of the run share, are said on standard error.
#include <cstdint>
#include <map>
#include <string>

namespace tool {

class RunNames {
 public:
  // The file from hostPath goes in as name8 and type; cut when its own name was longer.
  void note(const std::string& hostPath, const uint8_t (&name8)[8], uint8_t type, bool cut);

 private:
  std::map<std::string, std::string> given_;  // "name.T" to the first host file it named
};

}  // namespace tool
