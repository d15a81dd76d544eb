#pragma once

#include "wnd/view/PreviewText.h"

#include <windows.h>

class ClipboardEntry;
class ContentRef;
struct FacetDescriptor;

// Painting what an entry looks like into a rectangle: its text (the lines
// that fit, cut with "continued..."), its bitmap fitted or at actual size,
// its view thumbnail, or what a renderer plug-in makes of it. The preview
// window beside the history menu paints its body with it, the Search &
// Manage window's details view its view pane. UI thread only.

// Which view of the entry: the chosen one, the main payload or a format
// slot (see renderEntryViewText), with what the caller already holds.
struct PreviewView
{
    int viewIndex = -1;
    // Shown instead of anything else when not null (a renderer's text, or
    // the resident view's text when the content is gone).
    const char* textOverride = nullptr;
    const char* rendererId = nullptr;
    const ContentRef* content = nullptr;
    const FacetDescriptor* row = nullptr;
};

// A text selection of the details view, in lines and UTF-16 columns.
struct PreviewSelection
{
    int firstLine = 0;
    int firstColumn = 0;
    int lastLine = 0;
    int lastColumn = 0;
};

struct PreviewPaint
{
    HDC dc = nullptr;
    RECT rect = {};
    ClipboardEntry* entry = nullptr;
    // The line "continued..." replaces (-1 none).
    int continuedIndex = -1;
    // The preview window (its look follows the menu's theme) rather than
    // the details view (system colours).
    bool previewWindow = true;
    // Pictures unscaled, shown from the scroll offsets (details view).
    bool actualSize = false;
    int scrollX = 0;
    int scrollY = 0;
    PreviewView view;
    bool fixedPitch = false;
    // The first line drawn (-1 from the top).
    int firstLine = -1;
    const PreviewSelection* selection = nullptr;
    // Horizontal scrolling by fixed-pitch columns (-1 none).
    int firstColumn = -1;
    bool dark = false;
    // A ThemeMode, -1 none.
    int themeMode = -1;
    bool frame = false;
    bool spacious = false;
};

void paintEntryPreview(const PreviewPaint& paint);

// The lines of the view's text that fit heightLimit in the body font, lines
// measured no wider than widthLimit. A view that shows a picture gives
// size 0 and no "continued..." line.
PreviewTextBlock measureTextBlock(ClipboardEntry* entry, int heightLimit, int widthLimit, const PreviewView& view,
                                  bool fixedPitch, bool spacious);

// The size of the view's picture (0 x 0 for a text view), and whether the
// view shows anything.
void previewViewExtent(ClipboardEntry* entry, const PreviewView& view, int* width, int* height);
bool previewViewHasContent(ClipboardEntry* entry, const PreviewView& view);

// The text and background colours of a preview: the preview window's follow
// the menu's theme mode and variant, the details view's the system's.
struct PreviewColors
{
    COLORREF text;
    COLORREF background;
};
PreviewColors previewWindowColors(HDC dc, int themeMode, bool dark, int dpi);

// Whether the preview marks whitespace (showpreviewstextformat; never in a
// fixed-pitch view).
bool previewMarksWhitespace(bool fixedPitch);
