#pragma once
// The main loop's flags and the key bar text, through which commands talk back to it.
#include <cstdint>
#include <string>
#include <string_view>

extern uint8_t redrawPending;
extern uint8_t reloadPending;
extern std::string keyBarText;

extern const std::string_view dosKeyBarText;
extern const std::string_view imageKeyBarText;
