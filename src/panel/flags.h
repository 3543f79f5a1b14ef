#pragma once
// The key bar text the main loop shows.
#include <string>
#include <string_view>

extern std::string keyBarText;

extern const std::string_view dosKeyBarText;
extern const std::string_view imageKeyBarText;
