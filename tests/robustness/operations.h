#pragma once
// Every operation of the system that a directory's files reach, called directly: the
// scan, the format readers, the image panel's load, the viewers (with their exports), the
// adders, the transfers, markDeleted and packImage.
#include <string>
#include <vector>

#include "platform/machine.h"

namespace robustness {

struct OperationsRun {
  std::vector<std::string> messages;  // every message shown on row 0
  std::vector<std::string> problems;  // an operation that waited for a key nobody gave it
  std::vector<std::string> changedImages;  // DOS paths of the images marked and packed
};

// Runs them on every entry of a DOS directory ("C:\\"), one directory level down, with
// their outputs going to the DOS directory out, which holds the image SCRATCH.TRD.
OperationsRun exerciseOperations(platform::Machine& machine, const std::string& directory, const std::string& out);

}  // namespace robustness
