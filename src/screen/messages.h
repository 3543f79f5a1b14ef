#pragma once
// The one-line messages and the question that more than one command shows.
#include <string_view>

constexpr std::string_view deleteQuestion = "You realy Delete file(s)?";
constexpr std::string_view readFailedMessage = "Read file falure.";
constexpr std::string_view tooManyFilesMessage = "To many files in TRD file.";
constexpr std::string_view noFreeSpaceMessage = "No free space in TRD file.";
// Copying from DOS into an image spells its I/O message with a capital; the others do not.
constexpr std::string_view ioErrorMessage = "I/O error.";
constexpr std::string_view dosToImageIoMessage = "I/O Error.";
