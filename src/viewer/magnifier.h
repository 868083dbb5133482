#pragma once
// The magnifier's picture: the 31 x 31 pixels of the view around the mouse, one to one, on a
// 32 x 32 bitmap whose last column and row are never painted (white on a new bitmap).
//
// Usage (main window):
//   QImage MagnifierBitmap = pakscope::viewer::NewMagnifierBitmap();   // on first use
//   MagnifierBitmap = UpdateMagnifier(MagnifierBitmap, m_viewBitmap, ImageMouseX, ImageMouseY);
//   MagnifierImage->setPixmap(QPixmap::fromImage(StretchMagnifier(MagnifierBitmap)));

#include "viewer/bitmap.h"

#include <QImage>
#include <QRect>

#include <cstdint>

namespace pakscope::viewer {

inline constexpr int kMagnifierSize = 32;   // MagnifierBitmap is 32 x 32
inline constexpr int kMagnifierReach = 15;  // pixels copied on each side of the mouse
inline constexpr int kMagnifierScale = 16;  // screen pixels per bitmap pixel

// A white 32 x 32 Format_RGB888 bitmap, as the magnifier's bitmap is when created.
[[nodiscard]] QImage NewMagnifierBitmap();

// The previous bitmap with columns and rows 0-30 painted black and then overlaid with the
// view's pixels x-15..x+15, y-15..y+15 (the mouse pixel lands at 15, 15); view pixels outside
// the picture leave black. Column and row 31 keep the previous content. A previous bitmap
// that is not 32 x 32 RGB888 counts as a new (white) one.
[[nodiscard]] QImage UpdateMagnifier(QImage previous, const ViewBitmap& view, std::int32_t x,
                                     std::int32_t y);

// The image enlarged 16 times by pixel replication: each pixel becomes a 16 x 16 block, with
// no smoothing. A 32 x 32 bitmap gives the 512 x 512 view of the magnifier window.
[[nodiscard]] QImage StretchMagnifier(const QImage& bitmap);

// Where the magnifier window's frame goes, all in screen coordinates: beside the picture
// panel, level with its top, so that neither the entry grid nor the picture is covered. To
// the right of the main window when the screen has room there, else to its left; on a screen
// too small for either, left of the picture (over the grid), kept on the screen.
[[nodiscard]] QPoint MagnifierPlace(const QRect& screen, const QRect& mainFrame,
                                    const QRect& picture, const QSize& frame);

}  // namespace pakscope::viewer
