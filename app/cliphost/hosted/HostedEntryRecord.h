#pragma once

#include "base/string/String.h"
#include "entries/storage/HostedStoragePolicy.h"

#include <memory>
#include <string>
#include <vector>

class ClipboardEntry;

// One hosted entry as its collection knows it. The record is shared by the
// collection's lists, entry handles and menu items; once removed it gives
// its entry to nobody.
struct HostedEntryRecord
{
    std::shared_ptr<ClipboardEntry> sharedEntry;
    // The module of the collection the entry was added to: the owner that
    // the key of every handle call is checked against.
    std::string key;
    String label;
    bool removed = false;

    // The entry, or nothing for a missing, removed or empty record.
    static ClipboardEntry* entry(const std::shared_ptr<HostedEntryRecord>& record);
    static std::shared_ptr<ClipboardEntry> entryRef(const std::shared_ptr<HostedEntryRecord>& record);
};

using HostedRecordList = std::vector<std::shared_ptr<HostedEntryRecord>>;

// Takes a new hosted entry over: the shared pointer deletes it (clearing it
// first when it carries the mark of an entry removed from the history).
std::shared_ptr<ClipboardEntry> ownHostedEntry(ClipboardEntry* entry);

// A record of the entry for the module, labelled with its menu label; empty
// when memory runs out.
std::shared_ptr<HostedEntryRecord> makeHostedRecord(std::shared_ptr<ClipboardEntry> entry, const std::string& module);
// The record's label from its entry's menu label as it is now.
void refreshHostedLabel(HostedEntryRecord& record);

// A new empty hosted entry of type 0 (text), 1 (bitmap), 2 (file list) or 4
// (generic) under the root with the policy; null for any other type.
ClipboardEntry* makeEmptyHostedEntry(int type, const char* root, std::shared_ptr<HostedStoragePolicy> policy);

// A record shared by someone besides the list that asks: a handle, a menu
// item, a generation state or another list.
inline bool hostedRecordInUse(const std::shared_ptr<HostedEntryRecord>& record)
{
    return record.use_count() >= 2;
}

// Marks every record removed.
void markRecordsRemoved(const HostedRecordList& records);
