/*
 * Two checks on a renderer row: whether it is fully identified, or wholly unset.
 */
#include "entries/view/RendererRow.h"

bool isCompleteRendererRow(const RendererRow& row)
{
    return row.rendererRowSourceIndex >= 0 && (row.rendererRowProbe == 0 || row.rendererRowProbe == 1) &&
           !row.rendererRowRenderer.isEmpty() && !row.rendererRowSourceName.isEmpty();
}

bool isEmptyRendererRow(const RendererRow& row)
{
    // The label counts here. A row holding only a label is therefore neither empty nor complete.
    return row.rendererRowSourceIndex < 0 && row.rendererRowProbe < 0 && row.rendererRowRenderer.isEmpty() &&
           row.rendererRowSourceName.isEmpty() && row.rendererRowLabel.isEmpty();
}
