/*
 * Maps a stored type code to a new empty entry. Installed hooks replace the built-in bitmap and
 * generic constructors, and any exception during construction becomes a null result.
 */
#include "entries/classes/EntryFactory.h"

#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"

namespace {

// Stays null until a setter installs a hook, and null means the built-in class is constructed.
EntryFactoryHook bitmapEntryFactory = nullptr;
EntryFactoryHook genericEntryFactory = nullptr;

} // namespace

void setBitmapEntryFactory(EntryFactoryHook hook)
{
    bitmapEntryFactory = hook;
}

void setGenericEntryFactory(EntryFactoryHook hook)
{
    genericEntryFactory = hook;
}

ClipboardEntry* createEntryOfType(uint32_t type)
{
    try {
        switch (type) {
        case BitmapEntryType:
            return bitmapEntryFactory ? bitmapEntryFactory() : new ClipboardBitmapEntry();
        case FileListEntryType:
            return new ClipboardFileListEntry();
        case GenericEntryType:
            return genericEntryFactory ? genericEntryFactory() : new GenericClipboardEntry();
        default:
            // Code 0 and every unknown code fall back to the base entry.
            return new ClipboardEntry();
        }
    } catch (...) {
        return nullptr;
    }
}
