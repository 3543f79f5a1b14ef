#pragma once
// A TR-DOS image that a command changes: read whole under the image's lock, edited in memory
// by the same functions on bytes as the panels' writer uses, and written back in one
// replacement while the lock is still held.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "containers/diskfile.h"
#include "files/hostwrite.h"
#include "files/imagelock.h"
#include "tool/outputs.h"
#include "tool/rawfile.h"
#include "tool/runnames.h"
#include "tool/source.h"

namespace tool {

// The label of the panels' new image.
extern const std::string_view newImageLabel;

struct WorkImage {
  Source source;              // the image as read (for a new image, only its path)
  std::vector<uint8_t> disk;  // the image being edited: a whole disk (an archive as a disk of its files)
  ImageLock lock;
  FileStamp stamp;  // of the file read, checked again before it is replaced
};

// The live files of a container as a disk holds them, in catalogue order. exitUnreadable, the
// file named on standard error after what, for one larger than a TR-DOS file can be.
int liveSectorFiles(std::span<const uint8_t> bytes, const Container& container, const std::string& what,
                    std::vector<SectorFile>& files);
// The panels' new image with every live file of source added, made in memory: the bytes
// their writer leaves in the image's file. Every file goes in, or the exit code says why not.
int newImageOf(const Source& source, std::vector<uint8_t>& image);

// Locks the TR-DOS image or SCL archive at path and reads it into work; an archive becomes a
// disk of its files, record for file, and a cut image is worked on whole. The exit code:
// done, or why not.
int openWorkImage(const std::string& path, WorkImage& work);
// Replaces the image with the edited disk, unless a write already failed or another
// program changed the file since it was read: as an SCL archive of its live files when it
// was one, and a cut image stays cut, or ends where its files do when they reach further.
// A work image never read (new) is written only where no file is.
void replaceImage(WorkImage& work, Outcome& outcome);

// Appends a file as the panels' adders do; what of it stands in outcome, named by what.
void addSectorFile(std::vector<uint8_t>& image, const SectorFile& file, const std::string& what, Outcome& outcome);
// Adds a host file: a Hobeta file as the panels add one, anything else as raw bytes by fields
// (a screen file, without --start, at the screen's address). Its name is noted in names.
void addHostFile(std::vector<uint8_t>& image, const std::string& path, const RawFields& fields, RunNames& names,
                 Outcome& outcome);

}  // namespace tool
