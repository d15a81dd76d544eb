/*
 * Finds which renderers can show a format, or a text entry's text, for a view kind, by asking each
 * renderer through answered(): first whether its kinds mask includes the kind, then for a rank or
 * a probe answer. collectRenderers walks the renderers in RendererWalk order and keeps only
 * plug-in renderers that pass the test; the first match is returned, and all matches are listed
 * when a list is given.
 */
#include "cliphost/render/FormatMatching.h"

#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/PluginCall.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/RendererWalk.h"
#include "entries/classes/ClipboardEntry.h"

namespace {

bool servesKind(FormatRenderer* renderer, int kind)
{
    int kinds = 0;
    // No answer counts as serving no kind.
    return answered(renderer, FormatRenderer::GET_KINDS, kinds) && (kinds & kind) != 0;
}

template <class Accepts>
FormatRenderer* collectRenderers(std::vector<FormatRenderer*>* list, Accepts accepts)
{
    // Without a list the walk stops at the first match.
    if (list)
        list->clear();
    FormatRenderer* first = nullptr;
    RendererWalk walk;
    while (FormatRenderer* renderer = walk.next()) {
        // The acceptance test runs before the plug-in check, so renderers that are not plug-ins
        // are still asked.
        if (!accepts(renderer) || !isPlugInRenderer(renderer))
            continue;
        if (!first)
            first = renderer;
        if (!list)
            break;
        list->push_back(renderer);
    }
    return first;
}

} // namespace

int rankFormat(FormatRenderer* renderer, const char* formatName, int kind)
{
    if (renderer == nullptr || formatName == nullptr || *formatName == '\0' || !servesKind(renderer, kind))
        return -1;
    int rank = -1;
    // A missing answer and a negative rank both mean the renderer cannot show the format.
    if (!answered(renderer, FormatRenderer::RANK_FORMAT, rank, formatName, kind) || rank < 0)
        return -1;
    return rank;
}

bool probeData(FormatRenderer* renderer, const void* bytes, int length, int kind)
{
    // Null data or a length below 1 is never probed.
    if (renderer == nullptr || bytes == nullptr || length < 1 || !servesKind(renderer, kind))
        return false;
    int accepts = 0;
    return answered(renderer, FormatRenderer::PROBE_DATA, accepts, bytes, length, kind) && accepts != 0;
}

bool probeEntryText(const ClipboardEntry* entry, int slot, FormatRenderer* renderer, int kind)
{
    // Only a text entry's main slot is probed; an empty text fails without asking the renderer.
    if (entry == nullptr || entry->typeCode() != TextEntryType || !isEntryMainSlot(entry, slot))
        return false;
    const String& text = entry->availableText();
    return !text.isEmpty() && probeData(renderer, text.getValue(), text.len(), kind);
}

FormatRenderer* renderersForFormat(const char* formatName, int kind, std::vector<FormatRenderer*>* list)
{
    return collectRenderers(list,
                            [&](FormatRenderer* renderer) { return rankFormat(renderer, formatName, kind) >= 0; });
}

FormatRenderer* firstRendererForFormat(const char* formatName, int kind)
{
    return renderersForFormat(formatName, kind, nullptr);
}

FormatRenderer* renderersForEntryText(const ClipboardEntry* entry, int kind, std::vector<FormatRenderer*>* list)
{
    // The main slot is computed once for the walk and passed to each probe.
    const int slot = entryMainSlot(entry);
    return collectRenderers(list,
                            [&](FormatRenderer* renderer) { return probeEntryText(entry, slot, renderer, kind); });
}
