/*
 * Implements the two kinds of handles that plug-ins hold. A generation handle passes each call to
 * its HostedGenerationState only after checked() accepts the manager, the state and the key, and
 * otherwise answers null or 0. An entry handle goes through resolve() to reach its ClipboardEntry
 * and reads the title, formats and winner from the entry's view state. Opening content runs in a
 * fixed order: resolve the entry, ask the host registry for a content request under the record's
 * key, build a ContentResult from the entry, then move that result into openContentAccess.
 */
#include "cliphost/hosted/HostedHandles.h"

#include "base/TimeFunctions.h"
#include "cliphost/ContentAccessOpen.h"
#include "cliphost/HostObjectRegistry.h"
#include "cliphost/RegistryObjects.h"
#include "cliphost/hosted/HostedCollection.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedGenerationState.h"
#include "entries/classes/ClipboardEntry.h"

#include <cstring>

namespace {

// A null entry yields a null view, so the getters can pass resolve()'s result straight in and need
// only one null test.
const ResidentViewState* viewOf(const ClipboardEntry* entry)
{
    return entry != nullptr ? entry->viewState.get() : nullptr;
}

// A file list's content is its persist form: the names joined by "|".
ContentResult fileListContent(ClipboardEntry& entry, const ContentRequestInfo& request)
{
    ContentResult result;
    String names;
    entry.persistString(names);
    std::shared_ptr<ContentGeneration> generation = makeTextGenerationFromString(names.getValueSafe());
    if (!generation) {
        result.status = ContentUnavailable;
        return result;
    }
    // The reference carries the entry's id and content revision along with the request.
    result.ref = ContentRef(std::move(generation), request, entry.id, entry.contentRevision, false, false);
    result.status = ContentOk;
    return result;
}

}

// Example: with owner "notes", a key of nullptr or "" passes, while "Notes" is a mismatch because
// the comparison is exact and case-sensitive.
bool keyMismatch(const std::string& owner, const char* key)
{
    return key != nullptr && *key != '\0' && owner != key;
}

// Generation handles.

std::string HostedGenerationHandle::owner() const
{
    // With no state or collection the owner is empty, so only a null or empty key can pass
    // checked().
    return m_state && m_state->collection() != nullptr ? m_state->collection()->module() : std::string();
}

HostedGenerationState* HostedGenerationHandle::checked(const char* key) const
{
    // m_manager is tested before usable() is called on it. Every forwarding method below turns a
    // null result into nullptr or 0.
    if (m_manager == nullptr || !m_manager->usable() || !m_state || keyMismatch(owner(), key))
        return nullptr;
    return m_state.get();
}

QuiboClipboardEntry* HostedGenerationHandle::addText(const char* text, int length, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->addText(text, length) : nullptr;
}

QuiboClipboardEntry* HostedGenerationHandle::addBitmap(int width, int height, const void* pixels, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->addBitmap(width, height, pixels) : nullptr;
}

QuiboClipboardEntry* HostedGenerationHandle::addFileList(const char* files, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->addFileList(files) : nullptr;
}

QuiboClipboardEntry* HostedGenerationHandle::addGeneric(const char* format, const void* data, int length,
                                                        const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->addGeneric(format, data, length) : nullptr;
}

int HostedGenerationHandle::addFacet(void* entry, const char* format, const void* data, int length, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->addFacet(entry, format, data, length) : 0;
}

int HostedGenerationHandle::setEntryInfo(void* entry, uint32_t time, const char* title, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->setEntryInfo(entry, time, title) : 0;
}

int HostedGenerationHandle::finishEntry(void* entry, int flag, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->finishEntry(entry, flag) : 0;
}

int HostedGenerationHandle::getEntryCount(const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->entryCount() : 0;
}

int HostedGenerationHandle::isActive(const char* key)
{
    HostedGenerationState* state = checked(key);
    // A refused handle and an inactive generation both answer 0, so a caller cannot tell them
    // apart.
    return state != nullptr && state->active() ? 1 : 0;
}

int HostedGenerationHandle::publish(const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->publish() : 0;
}

int HostedGenerationHandle::publishIncomplete(int expected, const char* key)
{
    HostedGenerationState* state = checked(key);
    return state != nullptr ? state->publishIncomplete(expected) : 0;
}

void HostedGenerationHandle::discard(const char* key)
{
    // When the check fails the generation is left untouched and the caller is not told.
    if (HostedGenerationState* state = checked(key))
        state->discard();
}

// Entry handles.

ClipboardEntry* HostedEntryHandle::resolve(const char* key) const
{
    // The key is matched against the record's own key, not the collection's module. A null result
    // from HostedEntryRecord::entry also leaves the handle unresolved.
    if (m_manager == nullptr || !m_manager->usable() || !m_record || keyMismatch(m_record->key, key))
        return nullptr;
    return HostedEntryRecord::entry(m_record);
}

int HostedEntryHandle::getType(const char* key)
{
    ClipboardEntry* entry = resolve(key);
    return entry != nullptr ? static_cast<int>(entry->typeCode()) : -1;
}

const char* HostedEntryHandle::getLabel(const char* key)
{
    if (resolve(key) == nullptr || m_record->label.isEmpty())
        return nullptr;
    // The text lives inside the record, which this handle keeps alive through m_record.
    return m_record->label.getValue();
}

uint32_t HostedEntryHandle::getTime(const char* key)
{
    ClipboardEntry* entry = resolve(key);
    // Converts the entry's file time to Unix seconds; 0 means the handle did not resolve.
    return entry != nullptr ? fileTimeToUnixTime(entry->timestamp) : 0;
}

const char* HostedEntryHandle::getTitle(const char* key)
{
    const ResidentViewState* view = viewOf(resolve(key));
    return view != nullptr && !view->title.isEmpty() ? view->title.getValue() : nullptr;
}

int HostedEntryHandle::getFormatCount(const char* key)
{
    const ResidentViewState* view = viewOf(resolve(key));
    return view != nullptr ? static_cast<int>(view->formatNames.size()) : 0;
}

const char* HostedEntryHandle::getFormatName(int j, const char* key)
{
    ClipboardEntry* entry = resolve(key);
    return entry != nullptr ? entry->viewFormatName(j) : nullptr;
}

int HostedEntryHandle::getWinnerIndex(const char* key)
{
    const ResidentViewState* view = viewOf(resolve(key));
    return view != nullptr ? view->winner : -1;
}

int HostedEntryHandle::isValid(const char* key)
{
    return resolve(key) != nullptr ? 1 : 0;
}

ClipboardEntry* HostedEntryHandle::resolveForContent(int* status, const char* key) const
{
    ClipboardEntry* entry = resolve(key);
    // The status is written only when resolution fails. A null m_manager also gives HostRefused.
    if (entry == nullptr)
        *status = m_manager != nullptr && m_manager->closed() ? HostClosing : HostRefused;
    return entry;
}

bool HostedEntryHandle::requestContent(int source, int* status,
                                       HostObjectRegistry::ContentRequestResolution& request) const
{
    // This is called only after resolve() has succeeded, so m_manager is non-null here.
    if (m_manager->registry() == nullptr) {
        *status = HostRefused;
        return false;
    }
    // The registry sets the status itself; a negative nameIndex counts as refusal.
    request = m_manager->registry()->resolveContentRequest(m_record->key.c_str(), source, status);
    return request.nameIndex >= 0;
}

QuiboContentAccess* HostedEntryHandle::openContent(int source, int* status, const char* key)
{
    // Without a status pointer the call returns at once and writes nothing.
    if (status == nullptr)
        return nullptr;
    ClipboardEntry* entry = resolveForContent(status, key);
    HostObjectRegistry::ContentRequestResolution request;
    if (entry == nullptr || !requestContent(source, status, request))
        return nullptr;
    HostObjectRegistry& registry = *m_manager->registry();
    // File lists do not use the entry's getContent; their content is built as text from the
    // persisted names.
    if (entry->typeCode() == FileListEntryType)
        return openContentAccess(registry, request.nameIndex, fileListContent(*entry, request.info), false, status);
    ContentResult content;
    entry->getContent(content, request.info);
    return openContentAccess(registry, request.nameIndex, std::move(content), false, status);
}

QuiboContentAccess* HostedEntryHandle::openFacetContent(int j, int source, int* status, const char* key)
{
    if (status == nullptr)
        return nullptr;
    ClipboardEntry* entry = resolveForContent(status, key);
    if (entry == nullptr)
        return nullptr;
    const ResidentViewState* view = viewOf(entry);
    // The index is checked before any registry request is made, so a bad index creates no request.
    // Example: with 3 format names, j = 3 is refused with HostRefused.
    if (j < 0 || view == nullptr || j >= static_cast<int>(view->formatNames.size())) {
        *status = HostRefused;
        return nullptr;
    }
    HostObjectRegistry::ContentRequestResolution request;
    if (!requestContent(source, status, request))
        return nullptr;
    HostObjectRegistry& registry = *m_manager->registry();
    ContentResult content;
    entry->resolveFacetContent(content, j, request.info);
    // A facet held in another format is decoded now, when it is opened.
    return openContentAccess(registry, request.nameIndex, std::move(content), true, status);
}
