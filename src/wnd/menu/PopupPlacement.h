#pragma once

#include <windows.h>

// Where a popup of a given size goes around an anchor point, inside a work
// area. The system's CalculatePopupWindowPosition is used where it exists
// (looked up by name: Wine has none); placePopup is our own rule for the
// rest, and the modern look's lift and the submenu placement are ours
// everywhere.

// The alignment corner (TPM_LEFTALIGN/TPM_CENTERALIGN/TPM_RIGHTALIGN,
// TPM_TOPALIGN/TPM_VCENTERALIGN/TPM_BOTTOMALIGN) at the anchor, flipped
// across the anchor where it would cross a work-area edge, then clamped into
// the work area. With an exclusion rectangle and TPM_VERTICAL the popup lies
// below it or above it (the aligned side first), never over it while either
// side fits.
RECT placePopup(POINT anchor, SIZE size, UINT flags, const RECT* exclude, const RECT& workArea);

// CalculatePopupWindowPosition when the system has it (TPM_WORKAREA taken
// from the flags), else placePopup in the work area of the monitor nearest
// the anchor. False when the system function fails.
bool calculatePopupPosition(POINT anchor, SIZE size, UINT flags, const RECT* exclude, RECT* placed);
// Whether the system function exists here.
bool hasSystemPopupPlacement();

// The modern look keeps a popup that reaches the work area's bottom a
// margin above it, lifted no higher than the work area's top nor, when it
// lies below the band, into the band.
RECT liftModernPopup(RECT placed, const RECT& workArea, int margin, const RECT* band);

// The top-left corner of a submenu beside its opening item: to the right of
// the parent, or to its left when it would cross the work area's right edge;
// kept inside the work area.
POINT placeSubmenu(const RECT& opener, const RECT& parent, int parentPadX, SIZE submenu, int submenuPadY,
                   const RECT& workArea);

// The work area of the monitor nearest the point; the primary screen's size
// without monitor information.
RECT workAreaNearest(POINT point);
