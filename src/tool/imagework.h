#pragma once
// A TR-DOS image changed by the panels' own writer: a working copy on the scratch drive,
// files added to it as the panels add them, and the real image replaced only at the end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "containers/diskfile.h"
#include "platform/dos/dos.h"
#include "tool/outputs.h"
#include "tool/rawfile.h"
#include "tool/runnames.h"
#include "tool/scratchdrive.h"
#include "tool/source.h"

namespace tool {

// The name of the working copy on the drive.
extern const char* const workImage;
// The label of the panels' new image.
extern const std::string_view newImageLabel;

// The live files of a container as a disk holds them, in catalogue order. exitUnreadable, the
// file named on standard error after what, for one larger than a TR-DOS file can be.
int liveSectorFiles(std::span<const uint8_t> bytes, const Container& container, const std::string& what,
                    std::vector<SectorFile>& files);
// The panels' new image with every live file of source added, made in memory: the bytes
// their writer leaves in the image's file. Every file goes in, or the exit code says why not.
int newImageOf(const Source& source, std::vector<uint8_t>& image);

// Reads the TR-DOS image or SCL archive at path into source and puts its copy on the drive
// (dosImage is its DOS path); an archive becomes a disk of its files, record for file. The
// exit code: done, or why not.
int openWorkImage(const std::string& path, ScratchDrive& drive, std::string& dosImage, Source& source);
// Makes an empty image on the drive as the panels' new image does.
int createWorkImage(const std::string& path, ScratchDrive& drive, std::string& dosImage, std::string_view label);
// Writes the working copy beside path and renames it over, unless a write already failed;
// as an SCL archive of its live files when as is scl. cutSize, when not 0, is the length of
// the cut image the copy was made from: the result stays cut there, or at the end of its
// files when they reach further.
void replaceImage(const std::string& path, ScratchDrive& drive, Outcome& outcome, Format as = Format::trd,
                  uint64_t cutSize = 0);
// The cut length to keep for the image source, as replaceImage takes it.
uint64_t cutSizeOf(const Source& source);

// The working copy held open for a run of appends, so that each file costs its own reads
// and writes only.
class HeldImage {
 public:
  explicit HeldImage(const std::string& dosImage);
  ~HeldImage();
  HeldImage(const HeldImage&) = delete;
  HeldImage& operator=(const HeldImage&) = delete;
  bool isOpen() const { return open_; }
  platform::dos::Handle handle() const { return handle_; }

 private:
  platform::dos::Handle handle_ = 0;
  bool open_ = false;
};

// Appends a file with the panels' writer, after the limits their adders test (a free
// catalogue record, more free sectors than it takes); what of it stands in outcome, named
// by what.
void addSectorFile(const HeldImage& image, const SectorFile& file, const std::string& what, Outcome& outcome);
// The same append on an image in memory, as the writer would leave the image's file.
void addSectorFile(std::vector<uint8_t>& image, const SectorFile& file, const std::string& what, Outcome& outcome);
// Adds a host file: a Hobeta file as the panels add one, anything else as raw bytes by fields
// (a screen file, without --start, at the screen's address). Its name is noted in names.
void addHostFile(ScratchDrive& drive, const std::string& dosImage, const std::string& path, const RawFields& fields,
                 RunNames& names, Outcome& outcome);

}  // namespace tool
