#pragma once

#include "entries/classes/ClipboardEntry.h"

// Copies of an entry's payload summary and view caches, its renderer row and
// its content pointers, taken before new content is installed; restored when
// the backup is destroyed without being disarmed, so a failed finalization
// leaves the entry as it was.
class EntryStateBackup
{
public:
    explicit EntryStateBackup(ClipboardEntry& entry);
    ~EntryStateBackup();
    EntryStateBackup(const EntryStateBackup&) = delete;
    EntryStateBackup& operator=(const EntryStateBackup&) = delete;

    void disarm() { m_armed = false; }

private:
    ClipboardEntry& m_entry;
    bool m_armed = true;
    std::shared_ptr<String> m_text;
    PayloadSummary m_summary;
    MemBlock m_prefixBytes;
    String m_snippet, m_displayLine;
    int m_cacheChars, m_cacheLossy;
    uint32_t m_thumbCached;
    std::shared_ptr<ResidentThumbnail> m_residentThumbnail;
    int m_cacheStale;
    uint32_t m_displayLineCached;
    int m_viewFormat;
    uint32_t m_viewCacheDirty, m_metaDirty;
    RendererRow m_rendererRow;
    std::shared_ptr<ContentGeneration> m_currentContent;
    std::weak_ptr<ContentGeneration> m_contentCache;
    uint64_t m_cachedContentId;
    std::shared_ptr<ContentGeneration> m_pendingContent;
};
