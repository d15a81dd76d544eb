#pragma once

#include "base/string/String.h"

#include <cstdint>
#include <vector>

// The names of a clipboard's formats that an entry records as facets, in
// enumeration order, and the position of the main format among them (-1
// when there is none).
struct ClipboardFormatList
{
    std::vector<String> names;
    int mainIndex = -1;
};

inline constexpr int kMaxListedClipboardFormats = 32;

// The format after previous (0 starts the enumeration); 0 at the end.
using ClipboardFormatEnumerator = uint32_t (*)(uint32_t previous, void* context);

// Fills out (emptied first) with the names of the enumerated formats that
// acceptExtraFormat takes, at most 32 of them. A main format that the
// enumeration did not report is put first all the same. Returns the number
// of names.
int listClipboardFormats(uint32_t mainNumber, uint32_t excludedNumber, bool skipStandard, ClipboardFormatList& out,
                         ClipboardFormatEnumerator enumerator, void* context);

// The same over the clipboard the caller holds open.
int listLiveClipboardFormats(uint32_t mainNumber, uint32_t excludedNumber, bool skipStandard, ClipboardFormatList& out);

// The name at the main position; "" when there is none.
String mainFormatName(const ClipboardFormatList& list);
