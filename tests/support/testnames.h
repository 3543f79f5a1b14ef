#pragma once
// Parameterised cases are labelled by their description: this makes one a test name.
#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// The description with every character but letters and digits made '_'.
inline std::string testNameOf(std::string_view description) {
  std::string name(description);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace testing_support
