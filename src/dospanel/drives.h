#pragma once
// The drive list built at start-up, the drive types, and the drive menu.
#include <cstdint>
#include <string>

class Panel;

enum DriveType : uint8_t { noDrive = 0, hardDrive = 1, floppyDrive = 2, networkDrive = 3, cdromDrive = 4,
                           doubleSpaceDrive = 5 };

extern uint8_t driveCount;
extern std::string driveList[27];  // entries 1 .. driveCount

DriveType getDriveType(uint8_t drive);
void buildDriveList();
// True when another drive was chosen and the panel's path set to its root.
bool chooseDrive(Panel& panel);
