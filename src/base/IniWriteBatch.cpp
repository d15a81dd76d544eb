/*
 * Keeps one queue of pending INI writes per thread, for a single file, between iniBatchBegin and
 * the outermost iniBatchEnd. While the batch is open, appends queue key sets, key removals,
 * filtered removals and section removals without touching the file. Lookups and overlays answer
 * reads from that queue, so the caller sees its own writes. At the end, apply groups the queue by
 * section and passes each section's changes to updateIniSection. Nested begins on the same file
 * only raise a depth count, and a begin for another file fails while one is open.
 */
#include "base/IniWriteBatch.h"

#include "base/IniAccess.h"
#include "base/IniFile.h"
#include "base/IniSectionUpdate.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One queued write. Its kind follows from filter, hasKey and hasValue: a set filter wins, then no
// key means a section removal, then no value means a key removal.
struct PendingWrite
{
    String section;
    String key;
    String value;
    bool hasKey = false;    // false: the whole section is removed
    bool hasValue = false;  // false: the key is removed
    // Set: the keys it picks are removed (key and value are unused).
    IniKeyFilter filter;
};

struct WriteBatch
{
    String path;
    // Not a pointer list: that one deletes its items from the front, one
    // move of the rest each, and a history index queues a thousand.
    std::vector<std::unique_ptr<PendingWrite>> entries;
    // Each extra iniBatchBegin on the same file adds one. Only the iniBatchEnd that finds the
    // depth at 1 applies the writes.
    int depth = 1;
};

// At most one batch per thread. It is created by iniBatchBegin and deleted by the last
// iniBatchEnd.
thread_local WriteBatch* t_batch = nullptr;

WriteBatch* batchFor(const char* file)
{
    // Paths are compared with iniNamesEqual, as section and key names are.
    return t_batch != nullptr && iniNamesEqual(t_batch->path.getValue(), file) ? t_batch : nullptr;
}

// Sections in the order of their first pending write, each with its
// writes in call order.
bool apply(const WriteBatch& batch)
{
    // The path is checked again from its stored text. If it is invalid, every queued write is
    // dropped and the batch reports failure.
    LongPathName file(batch.path.getValue());
    if (!file.isValid())
        return false;
    bool ok = true;
    // For example, writes to A, B, A give two passes: A with its two writes in call order, then B.
    std::vector<const char*> handled;
    for (const auto& write : batch.entries) {
        const char* section = write->section.getValueSafe();
        if (std::any_of(handled.begin(), handled.end(), [section](const char* seen) { return iniNamesEqual(seen, section); }))
            continue;
        handled.push_back(section);
        std::vector<IniSectionChange> changes;
        for (const auto& change : batch.entries) {
            if (!iniNamesEqual(change->section.getValueSafe(), section))
                continue;
            if (change->filter)
                changes.push_back({nullptr, nullptr, &change->filter});
            else
                changes.push_back({change->hasKey ? change->key.getValueSafe() : nullptr,
                                   change->hasKey && change->hasValue ? change->value.getValueSafe() : nullptr});
        }
        // The call comes before && so that a failed section does not skip the rest. ok ends false
        // if any section failed.
        ok = updateIniSection(file, section, changes) && ok;
    }
    return ok;
}

}

bool iniBatchLookup(const char* file, const char* section, const char* key, const char* def, const char** value)
{
    WriteBatch* batch = batchFor(file);
    if (batch == nullptr)
        return false;
    // Newest first, so the last write decides. After k=1 then k=2, k reads 2. After k=1 then a
    // removal of the section, k reads def.
    for (auto it = batch->entries.rbegin(); it != batch->entries.rend(); ++it) {
        const PendingWrite* write = it->get();
        if (!iniNamesEqual(write->section.getValue(), section))
            continue;
        if (!write->hasKey) {
            *value = def;
            return true;
        }
        // A filter decides only for the keys it picks; for any other key, older writes are still
        // searched.
        if (write->filter) {
            if (write->filter(key)) {
                *value = def;
                return true;
            }
            continue;
        }
        if (iniNamesEqual(write->key.getValue(), key)) {
            *value = write->hasValue ? write->value.getValueSafe() : def;
            return true;
        }
    }
    // No pending write decides the key, so the caller reads the file.
    return false;
}

bool iniBatchAppend(const char* file, const char* section, const char* key, const char* value)
{
    WriteBatch* batch = batchFor(file);
    // A write without a section fails at once, as it does outside a batch,
    // instead of being queued where the end of the batch would drop it.
    if (batch == nullptr || section == nullptr)
        return false;
    auto write = std::make_unique<PendingWrite>();
    write->section = section;
    write->key = key;
    write->value = value;
    // These flags record the nulls the caller passed: a null key queues a section removal and a
    // null value a key removal.
    write->hasKey = key != nullptr;
    write->hasValue = value != nullptr;
    batch->entries.push_back(std::move(write));
    return true;
}

bool iniBatchAppendKeyFilter(const char* file, const char* section, const IniKeyFilter& filter)
{
    WriteBatch* batch = batchFor(file);
    if (batch == nullptr || section == nullptr || !filter)
        return false;
    auto write = std::make_unique<PendingWrite>();
    write->section = section;
    // hasKey is set so that lookup and overlay, which test hasKey before filter, do not read a
    // filter write as a section removal.
    write->hasKey = true;
    write->filter = filter;
    batch->entries.push_back(std::move(write));
    return true;
}

void iniBatchOverlay(const char* file, const char* section, std::vector<IniKeyValue>& values)
{
    WriteBatch* batch = batchFor(file);
    if (batch == nullptr)
        return;
    // Oldest first, replaying the writes as apply would. A section removal empties the list, and a
    // key set drops the old entry and appends the new one at the end, where updateIniSection also
    // puts a set key.
    for (const auto& entry : batch->entries) {
        const PendingWrite* write = entry.get();
        if (!iniNamesEqual(write->section.getValue(), section))
            continue;
        if (!write->hasKey) {
            values.clear();
            continue;
        }
        const auto picked = [write](const IniKeyValue& value) {
            return write->filter ? write->filter(value.key.getValueSafe()) : iniNamesEqual(value.key.getValue(), write->key.getValue());
        };
        values.erase(std::remove_if(values.begin(), values.end(), picked), values.end());
        if (!write->filter && write->hasValue)
            values.push_back({write->key, write->value});
    }
}

bool iniBatchBegin(const char* file)
{
    // A batch needs the wide INI functions and a path LongPathName accepts; otherwise the begin
    // fails.
    if (!iniWideFunctionsAvailable() || file == nullptr || *file == '\0' || !LongPathName(file).isValid())
        return false;
    // A second begin nests only on the same file, because a thread holds one batch.
    if (t_batch != nullptr) {
        if (batchFor(file) == nullptr)
            return false;
        ++t_batch->depth;
        return true;
    }
    t_batch = new WriteBatch;
    t_batch->path = file;
    return true;
}

bool iniBatchEnd(const char* file)
{
    WriteBatch* batch = batchFor(file);
    if (batch == nullptr)
        return false;
    if (batch->depth >= 2) {
        --batch->depth;
        return true;
    }
    // The pointer is cleared before apply, so from here on batchFor finds no batch on this thread.
    t_batch = nullptr;
    const bool ok = apply(*batch);
    delete batch;
    return ok;
}
