/*
 * Connects the plug-in codes for facet sessions to the session store. On the UI thread, capture
 * sessions open around a monitor plug-in's announcement and pending-add sessions open for new
 * entries. Plug-ins stage formats by key from any thread, and finishFacetSession commits them into
 * the entry. Capture sessions are checked against the history before each add and before the
 * commit. A pending entry joins the history only when its commit gives it its main format. Calls
 * that must run on the owner thread return false or -1, or do nothing, elsewhere.
 */
#include "cliphost/QuiboHostI.h"

#include "clipboard/ClipboardFormatNames.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/FacetEngine.h"

#include <utility>

bool QuiboHostI::beginCaptureFacetSession(ClipboardEntry* entry, int index)
{
    // The index becomes the session's unsigned key, so negative values are refused.
    if (!m_registry.onOwnerThread() || index < 0)
        return false;
    std::shared_ptr<ClipboardEntry> listed =
        g_clipboardMonitor != nullptr ? g_clipboardMonitor->findEntryRef(entry) : nullptr;
    std::unique_ptr<FacetUpdate> update = listed ? listed->beginFacetUpdate() : nullptr;
    // The session opens even for an unlisted entry (no entry, no update, so adds find nothing) or
    // one standing elsewhere (marked stale), keeping the open paired with the later end.
    const bool stale = !listed || g_clipboardMonitor->entryAt(index) != listed.get();
    return m_facetSessions->beginCaptureSession(std::move(listed), static_cast<uint32_t>(index), std::move(update),
                                                stale);
}

void QuiboHostI::endCaptureFacetSession()
{
    if (m_registry.onOwnerThread())
        m_facetSessions->endCaptureSession();
}

void QuiboHostI::historyListChanged(const HistoryList& history)
{
    if (m_registry.onOwnerThread())
        m_facetSessions->markStaleSessions(history);
}

int QuiboHostI::beginPendingAdd(std::shared_ptr<ClipboardEntry> entry, uint64_t payloadSize, uint64_t budget)
{
    if (!m_registry.onOwnerThread() || !entry)
        return -1;
    std::unique_ptr<FacetUpdate> update = entry->beginFacetUpdate();
    return m_facetSessions->beginPendingAddSession(std::move(entry), std::move(update), payloadSize, budget);
}

bool QuiboHostI::captureSessionBelongs(const FacetSession& session)
{
    // A session belongs only while the very same entry object stands at its key in the live
    // history.
    return g_clipboardMonitor != nullptr && session.entry &&
           g_clipboardMonitor->entryAt(static_cast<int>(session.key)) == session.entry.get();
}

int QuiboHostI::addFacetFormat(int key, const char* formatName, const void* data, int length)
{
    if (formatName == nullptr || *formatName == '\0' || data == nullptr || length < 1)
        return -1;
    bool stale = false;
    std::shared_ptr<FacetSession> session = m_facetSessions->beginAdd(key, static_cast<uint64_t>(length), &stale);
    if (!session)
        return -1;
    // Only the UI thread may look at the history; a plug-in's thread goes by
    // what the history last told the store.
    if (session->kind == FacetSessionKind::Capture) {
        const bool belongs = m_registry.onOwnerThread() ? captureSessionBelongs(*session) : !stale;
        if (!belongs) {
            // The staged formats are dropped, so later adds under this key fail on the missing
            // update.
            m_facetSessions->discardSession(std::move(session));
            return -1;
        }
    }
    // The claim makes the update this thread's alone until endAdd.
    const bool staged = stageFacetInUpdate(*session->update, formatName, data, length);
    m_facetSessions->endAdd(std::move(session), staged);
    return staged ? 0 : -1;
}

int QuiboHostI::addFacetFormatById(int key, int formatId, const void* data, int length)
{
    if (data == nullptr || length < 1)
        return -1;
    // The id is turned into a name and staged as by name; addFacetFormat refuses the name if it is
    // empty.
    const String name = clipboardFormatName(static_cast<uint32_t>(formatId));
    return addFacetFormat(key, name.getValue(), data, length);
}

int QuiboHostI::finishFacetSession(int key, int flag)
{
    if (!m_registry.onOwnerThread())
        return -1;
    // A finish claims with 0 bytes, which keeps other adds off the update while it commits.
    std::shared_ptr<FacetSession> session = m_facetSessions->beginAdd(key, 0);
    if (!session)
        return -1;
    // The entry and kind are copied out because finishSession takes the caller's reference away.
    const std::shared_ptr<ClipboardEntry> entry = session->entry;
    const FacetSessionKind kind = session->kind;
    if (kind == FacetSessionKind::Capture && !captureSessionBelongs(*session)) {
        m_facetSessions->finishSession(std::move(session), false);
        return -1;
    }
    // The main content is held while the formats are committed around it.
    ContentResult content;
    // File lists skip the content fetch. For other entries, a failed fetch ends the session as
    // failed and drops its formats.
    if (entry->typeCode() != FileListEntryType) {
        entry->getContent(content, makeContentRequest(kRequesterHostFacetCommit, kRequestHostFacetCommit));
        if (content.status != ContentOk) {
            m_facetSessions->finishSession(std::move(session), false);
            return -1;
        }
    }
    const int committed = entry->commitFacetUpdate(*session->update, flag);
    // Any result but -1 releases the charge as committed.
    m_facetSessions->finishSession(std::move(session), committed != -1);
    if (committed == -1)
        return -1;

    ClipboardEntry* shown = entry.get();
    if (kind == FacetSessionKind::PendingAdd) {
        // Only a commit that gave the new entry its main format makes it a
        // history entry; anything else leaves it with the session, gone.
        const int kNewEntryCommitted = 2;
        if (committed != kNewEntryCommitted || g_clipboardMonitor == nullptr)
            return -1;
        // When mergeIntoDuplicate returns an existing entry, the new one is not inserted and the
        // existing one's renderers are invalidated instead.
        if (ClipboardEntry* duplicate = g_clipboardMonitor->mergeIntoDuplicate(entry.get())) {
            shown = duplicate;
        } else {
            if (g_clipboardMonitor->insertEntryShared(entry, 0, true) == nullptr)
                return -1;
            entry->saveFolder();
        }
    }
    facetEngine().invalidateEntryRenderers(shown);
    return 0;
}
