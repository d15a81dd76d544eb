#pragma once

#include <vector>

class ClipboardEntry;
struct FormatRenderer;

// Which renderer can show what, for a view kind. A renderer shows a kind
// only when its kinds mask shares a bit with it.

// The renderer's rank of the format (code 50), lower preferred; -1 when it
// cannot show it, for a null renderer and an empty name.
int rankFormat(FormatRenderer* renderer, const char* formatName, int kind);
// Whether the renderer can show these bytes (code 60).
bool probeData(FormatRenderer* renderer, const void* bytes, int length, int kind);
// probeData over a text entry's available text (the whole text up to 64 KiB,
// else its stored snippet), for its main slot only.
bool probeEntryText(const ClipboardEntry* entry, int slot, FormatRenderer* renderer, int kind);

// The first plug-in renderer (in walk order) that ranks the format for the
// kind; with a list, all of them.
FormatRenderer* renderersForFormat(const char* formatName, int kind, std::vector<FormatRenderer*>* list);
FormatRenderer* firstRendererForFormat(const char* formatName, int kind);
// The same with probeEntryText on a text entry's main slot.
FormatRenderer* renderersForEntryText(const ClipboardEntry* entry, int kind, std::vector<FormatRenderer*>* list);
