/*
 * Fits a 4:3 rectangle in integer arithmetic, choosing the width first and deriving height and
 * margins from it.
 */
#include "frontend/window/placement.h"

#include <algorithm>

namespace frontend {

PictureRect placePicture(int windowWidth, int windowHeight, int sourceWidth) {
  PictureRect r;
  if (windowWidth <= 0 || windowHeight <= 0 || sourceWidth <= 0) return r;
  // A 1000x800 window and source width 320 give min(3, 1066 / 320) = 3, so 960x720 at (20, 40).
  int factor = std::min(windowWidth / sourceWidth, windowHeight * 4 / 3 / sourceWidth);
  if (factor >= 1) {
    r.width = factor * sourceWidth;
  } else {
    // Smaller than the source: the largest 4:3 picture that fits.
    r.width = std::min(windowWidth, windowHeight * 4 / 3);
  }
  r.height = std::min(windowHeight, r.width * 3 / 4);
  r.x = (windowWidth - r.width) / 2;
  r.y = (windowHeight - r.height) / 2;
  return r;
}

}  // namespace frontend
