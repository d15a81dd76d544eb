#pragma once

// Fitting, scrolling and grid arithmetic of the views.

struct ViewRect
{
    int left;
    int top;
    int width;
    int height;
};

// What a view shows of its content: the content rectangle from (sourceX,
// sourceY) of width x height, drawn at (offsetX, offsetY) of the view.
struct ViewportSlice
{
    int sourceX;
    int sourceY;
    int width;
    int height;
    int offsetX;
    int offsetY;
};

// (a * b + c / 2) / c in 64 bits; 0 when c < 1.
int mulDivRound(int a, int b, int c);

// A w x h picture fitted into the box at (x, y), keeping its aspect ratio,
// never enlarged, centred; {x, y, 0, 0} when a size is below 1.
ViewRect fitRectKeepAspect(int w, int h, int x, int y, int boxWidth, int boxHeight);

// A content larger than the view shows a view-sized part from the clamped
// scroll position; a smaller one shows whole, centred. All 0 when a size is
// below 1.
ViewportSlice scrollViewport(int contentWidth, int contentHeight, int viewWidth, int viewHeight, int scrollX, int scrollY);

// pos clamped to 0..max(total - page, 0).
int clampScroll(int pos, int total, int page);

// Clamps each given offset so that the view stays inside the content.
void clampScrollOffsets(int contentWidth, int contentHeight, int viewWidth, int viewHeight, int* x, int* y);

// Which scroll bars a grid of rows x columns needs in the view, and how many
// rows and columns show; each output is optional.
void fitGrid(int rows, int rowHeight, int viewHeight, int barHeight, int columns, int columnWidth, int viewWidth,
             int barWidth, bool horizontalAllowed, bool* needVertical, bool* needHorizontal, int* visibleRows,
             int* visibleColumns);
