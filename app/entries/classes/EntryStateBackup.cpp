/*
 * Snapshots an entry's text, payload summary, prefix bytes, display caches, thumbnail, renderer
 * row and content pointers on construction. The destructor writes them all back unless disarm was
 * called. Callers create it before changing the entry and disarm it only after the change
 * finalizes, so an early return or exception restores the old state.
 */
#include "entries/classes/EntryStateBackup.h"

EntryStateBackup::EntryStateBackup(ClipboardEntry& entry)
    : m_entry(entry), m_text(entry.text), m_summary(entry.payloadSummary()),
      m_prefixBytes(entry.prefixBytes.getSize(), entry.prefixBytes.getMemory()), m_snippet(entry.snippet),
      m_displayLine(entry.displayLine), m_cacheChars(entry.cacheChars), m_cacheLossy(entry.cacheLossy),
      m_thumbCached(entry.thumbCached), m_residentThumbnail(entry.residentThumbnail), m_cacheStale(entry.cacheStale),
      m_displayLineCached(entry.displayLineCached), m_viewFormat(entry.viewFormat),
      m_viewCacheDirty(entry.viewCacheDirty), m_metaDirty(entry.metaDirty), m_rendererRow(entry.rendererRow()),
      m_currentContent(entry.currentContent), m_contentCache(entry.contentCache),
      m_cachedContentId(entry.cachedContentId), m_pendingContent(entry.pendingContent)
{
}

EntryStateBackup::~EntryStateBackup()
{
    // A disarmed backup leaves the entry's new state untouched.
    if (!m_armed)
        return;
    ClipboardEntry& e = m_entry;
    // Members are moved out because the backup is being destroyed and uses them no further.
    e.text = std::move(m_text);
    e.payloadSummary() = m_summary;
    e.prefixBytes = std::move(m_prefixBytes);
    e.snippet = std::move(m_snippet);
    e.displayLine = std::move(m_displayLine);
    e.cacheChars = m_cacheChars;
    e.cacheLossy = m_cacheLossy;
    e.thumbCached = m_thumbCached;
    e.residentThumbnail = std::move(m_residentThumbnail);
    e.cacheStale = m_cacheStale;
    e.displayLineCached = m_displayLineCached;
    e.viewFormat = m_viewFormat;
    e.viewCacheDirty = m_viewCacheDirty;
    e.metaDirty = m_metaDirty;
    e.rendererRow() = std::move(m_rendererRow);
    e.currentContent = std::move(m_currentContent);
    e.contentCache = std::move(m_contentCache);
    e.cachedContentId = m_cachedContentId;
    e.pendingContent = std::move(m_pendingContent);
}
