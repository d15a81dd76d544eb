/*
 * Builds and reads the records through which a collection hands out its hosted entries.
 * makeHostedRecord takes an entry already owned through ownHostedEntry, tags it with the owning
 * module and caches its menu label. The static accessors give the entry out only while the record
 * is not marked removed, so markRecordsRemoved cuts off every handle and menu item sharing those
 * records at once.
 */
#include "cliphost/hosted/HostedEntryRecord.h"

#include "clipmon/ClipboardMonitor.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/storage/WithPrivateStorage.h"
#include "entries/view/EntryLabels.h"

#include <new>

ClipboardEntry* HostedEntryRecord::entry(const std::shared_ptr<HostedEntryRecord>& record)
{
    // The removed flag is tested instead of resetting sharedEntry, so the entry object lives on
    // for whoever shares the record while every lookup through the record now sees null.
    return record && !record->removed ? record->sharedEntry.get() : nullptr;
}

std::shared_ptr<ClipboardEntry> HostedEntryRecord::entryRef(const std::shared_ptr<HostedEntryRecord>& record)
{
    return record && !record->removed ? record->sharedEntry : nullptr;
}

std::shared_ptr<ClipboardEntry> ownHostedEntry(ClipboardEntry* entry)
{
    // The history's own deleter: the same mark, the same clean-up.
    return ClipboardMonitor::wrapEntry(entry);
}

std::shared_ptr<HostedEntryRecord> makeHostedRecord(std::shared_ptr<ClipboardEntry> entry, const std::string& module)
{
    // A failed nothrow allocation returns the empty pointer before any field is set.
    std::shared_ptr<HostedEntryRecord> record(new (std::nothrow) HostedEntryRecord);
    if (!record)
        return record;
    record->sharedEntry = std::move(entry);
    record->key = module;
    // The label is a snapshot of the entry as it is now; finishEntry calls refreshHostedLabel
    // again after the entry's facets are committed.
    refreshHostedLabel(*record);
    return record;
}

void refreshHostedLabel(HostedEntryRecord& record)
{
    String label;
    menuLabel(record.sharedEntry.get(), label);
    record.label = label;
}

ClipboardEntry* makeEmptyHostedEntry(int type, const char* root, std::shared_ptr<HostedStoragePolicy> policy)
{
    switch (type) {
    case TextEntryType:
        return new (std::nothrow) WithPrivateStorage<ClipboardEntry>(root, std::move(policy));
    case BitmapEntryType:
        return new (std::nothrow) WithPrivateStorage<ClipboardBitmapEntry>(root, std::move(policy));
    case FileListEntryType:
        return new (std::nothrow) WithPrivateStorage<ClipboardFileListEntry>(root, std::move(policy));
    case GenericEntryType:
        return new (std::nothrow) WithPrivateStorage<GenericClipboardEntry>(root, std::move(policy));
    default:
        return nullptr;
    }
}

void markRecordsRemoved(const HostedRecordList& records)
{
    // Null slots in the list are skipped.
    for (const auto& record : records) {
        if (record)
            record->removed = true;
    }
}
