#pragma once

#include "cliphost/preview/ClipPreviewContentSource.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "cliphost/render/EntryRendererViews.h"
#include "entries/content/ContentRef.h"

// The pieces of paintEntryPreview, each in the file named beside it; only
// EntryPreviewPainting.cpp uses them.

// What a view shows as a picture, or nothing (then it shows text).
struct ViewPicture
{
    EntryViewRendering rendering;
    ContentResult holder;
    const ContentRef* bitmap = nullptr;
    bool shown = false;
};

// EntryPreviewColors.cpp
PreviewColors previewColors(const PreviewPaint& paint, int dpi);

// PreviewPicturePainting.cpp
void resolvePicture(ClipboardEntry* entry, const PreviewView& view, ViewPicture& picture);
void paintPicture(const PreviewPaint& paint, HDC dc, const PreviewColors& colors, const PreviewMetrics& metrics,
                  ViewPicture& picture, int dpi);

// PreviewTextPainting.cpp
// The text a text view shows; holder keeps an opened content alive while the
// text is in use.
const char* previewTextOf(ClipboardEntry* entry, const PreviewView& view, const ViewPicture& picture,
                          ContentResult& holder);
void paintText(const PreviewPaint& paint, HDC dc, const PreviewColors& colors, const PreviewMetrics& metrics,
               const ViewPicture& picture);
