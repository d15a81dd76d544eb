#include "cliphost/QuiboHostI.h"

#include "base/TopDownDibSection.h"
#include "clipboard/ClipPayload.h"
#include "clipboard/ClipboardFormatNames.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/PluginClipboardWrite.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardFileListEntry.h"

#include <vector>

int QuiboHostI::clipboardBegin(const char* title)
{
    // A second begin would empty the clipboard the open session is filling.
    if (g_clipboardMonitor == nullptr || m_clipboardWriteOpen)
        return 0;
    m_clipboardWriteOpen = g_clipboardMonitor->beginClipboardWrite(title);
    return m_clipboardWriteOpen ? 1 : 0;
}

// The setters write only into the session's own open clipboard: the
// clipboard this thread may hold open for another reason (a capture in
// progress) is not the plug-in's to fill.
int QuiboHostI::clipboardSetData(int format, HANDLE data)
{
    if (g_clipboardMonitor == nullptr || !m_clipboardWriteOpen || data == nullptr)
        return 0;
    return setClipboardHandle(static_cast<uint32_t>(format), data) ? 1 : 0;
}

int QuiboHostI::clipboardSetNamedData(const char* formatName, HANDLE data)
{
    if (formatName == nullptr || *formatName == '\0')
        return 0;
    const uint32_t format = clipboardFormatFromName(formatName);
    return format != 0 ? clipboardSetData(static_cast<int>(format), data) : 0;
}

int QuiboHostI::clipboardSetBitmap(int width, int height, const void* pixels)
{
    uint64_t size = 0;
    if (g_clipboardMonitor == nullptr || !m_clipboardWriteOpen || pixels == nullptr ||
        !bitmapByteSize(width, height, &size))
        return 0;
    return setClipboardBitmapPixels(width, height, pixels) ? 1 : 0;
}

int QuiboHostI::clipboardSetText(const char* text)
{
    if (g_clipboardMonitor == nullptr || !m_clipboardWriteOpen || text == nullptr)
        return 0;
    return setClipboardText(text) ? 1 : 0;
}

int QuiboHostI::clipboardSetFileList(const char* files)
{
    if (g_clipboardMonitor == nullptr || !m_clipboardWriteOpen || files == nullptr)
        return 0;
    // The names as the entry model splits a file-list text.
    ClipboardFileListEntry parsed;
    parsed.restoreFromPersistString(files);
    std::vector<const char*> names;
    for (int i = 0; i < parsed.viewFileNameCount(); ++i)
        names.push_back(parsed.viewFileName(i));
    if (names.empty())
        return 0;
    HGLOBAL drop = makeDropFilesHandle(names);
    if (drop == nullptr)
        return 0;
    if (SetClipboardData(CF_HDROP, drop) != nullptr)
        return 1;
    GlobalFree(drop);
    return 0;
}

void QuiboHostI::clipboardEnd()
{
    if (!m_clipboardWriteOpen)
        return;
    m_clipboardWriteOpen = false;
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->endClipboardWrite();
}
