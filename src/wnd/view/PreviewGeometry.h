#pragma once

#include <windows.h>

// Where an entry preview goes and how large its picture is.

// The box a picture of width x height gets: its aspect kept (1 for a height
// below 1), no wider than widest, than its own width or than the height
// limit allows. Computed in single precision and truncated, as the preview
// always has: a 1 x 7 picture gets a 1 x 6 box.
SIZE previewPictureBox(int width, int height, int widest, int heightLimit);

// The body's height limit under a title: three quarters of the work area's
// height less the title, at least 1.
int previewBodyLimit(int workHeight, int titleHeight);

// The rectangle of a window of size beside the anchor (the highlighted
// item's lines across its whole menu), never over it: right of it when it
// fits there, else on the side with more room (the right on a tie), no
// wider than that room, so a wide menu or a large preview narrows the
// preview instead of covering the menu; level with the item's top, or with
// its bottom when it would pass the work area's bottom; never above the
// work area.
RECT placePreviewBeside(const RECT& anchor, SIZE size, const RECT& work);

// The work area of the monitor the rectangle lies on, else the primary
// one's.
RECT previewWorkArea(const RECT& item);
