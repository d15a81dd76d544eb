#pragma once

#include "base/string/String.h"

// The renderer row: which format renderer showed which facet of an entry,
// and with what label, as plain values that survive in META and across a
// reload (ViewSnapshot). ClipboardEntry and ViewSnapshot derive from it, so
// the fields keep their names on both; the group is copied as one through
// ClipboardEntry::rendererRow().
struct RendererRow
{
    String rendererRowRenderer;
    // The facet the renderer showed, and its format name.
    int rendererRowSourceIndex = -1;
    String rendererRowSourceName;
    // The renderer's answer to the probe: 0 or 1 once set.
    int rendererRowProbe = -1;
    String rendererRowLabel;
};

// A source index, a probe of 0 or 1, a renderer and a source name.
bool isCompleteRendererRow(const RendererRow& row);
// Nothing set (the label included).
bool isEmptyRendererRow(const RendererRow& row);
