#pragma once
// The names of the temporaries that both programs write beside a file before it takes the
// file's place: "Velmora!.$" and two marks. The panels' listing leaves them out; a run that
// was killed outright may leave one behind, and it is none of the user's files.
#include <cstddef>
#include <string>
#include <string_view>

// Names enough that the temporaries killed runs leave never use them up. None of those is
// removed: one may hold the only whole copy of a file that was being written over.
extern const size_t temporaryNames;
// Name n (below temporaryNames), "Velmora!.$00" first.
std::string temporaryName(size_t n);
// True for the names of the temporaries (the 8.3 form DOS lists, or the host name).
bool isTemporaryName(std::string_view name);
