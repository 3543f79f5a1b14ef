#pragma once
// Where an append may write, judged from the catalogue's records themselves: an image made
// elsewhere may hold a first free position or a file count that disagrees with them.
#include <cstdint>
#include <span>

// The records the catalogue lists: those before its end marker (a first name byte of 0),
// at most 128. catalogue holds the records as stored (fewer bytes than 2,048 count as zeros).
int listedRecords(std::span<const uint8_t> catalogue);
// True when a new record in slot record, for count sectors from linear sector first, takes
// nothing that a live (listed, not deleted) record holds and stays in sight: the slot is a
// deleted record or the first after the listed ones, and the run lies past track 0, at or
// after the end of every live record's sectors, and within the 2,560 sectors of an image.
bool appendRoomIsFree(std::span<const uint8_t> catalogue, uint8_t record, uint32_t first, uint32_t count);
