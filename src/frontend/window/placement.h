#pragma once
// Where the picture goes in a window: the VGA screen's 4:3 shape, as large as fits,
// its width a whole multiple of the source width where one fits, centred.
namespace frontend {

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
};

PictureRect placePicture(int windowWidth, int windowHeight, int sourceWidth);

}  // namespace frontend
