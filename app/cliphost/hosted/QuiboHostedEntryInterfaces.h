#pragma once

#include "api/service/Dispatchable.h"

#include <cstdint>

class QuiboContentAccess;

// The three interfaces through which plug-ins reach their hosted entries:
// a collection (from host code 1390), a generation being built (collection
// code 10) and one hosted entry (the add codes of a generation, collection
// code 30). Arguments and results follow the host's calling convention:
// pointer results are written as 64 bits, int results as 32 bits; a code
// without a result writes nothing. Every generation and entry code carries
// the caller's key last: null or "" passes, any other text must be the
// owning module's name. Codes not listed answer 0 and write nothing.

class QuiboHostedEntryCollection : public Dispatchable
{
public:
    enum : int
    {
        BEGIN_GENERATION = 10,          // () -> QuiboHostedEntryGeneration* (null)
        GET_PUBLISHED_COUNT = 20,       // () -> int (0)
        GET_PUBLISHED_ENTRY = 30,       // (int i) -> QuiboClipboardEntry*, a new handle each call (null)
        GET_INCOMPLETE_PROGRESS = 40,   // (int* received, int* expected) -> int 1 or 0
        GET_FAILED_ATTEMPT = 50,        // (int* received, int* expected) -> int 1 or 0
        GET_LAST_ATTEMPT_TIME = 60,     // () -> unsigned, seconds since 1970 (0)
        CLEAR = 70,                     // () -> nothing
        GET_PUBLISHED_TIME = 80,        // () -> unsigned, seconds since 1970 (0)
        COUNT_UNRECORDED_ENTRIES = 90,  // () -> int (0)
    };

protected:
    ~QuiboHostedEntryCollection() override = default;
};

class QuiboHostedEntryGeneration : public Dispatchable
{
public:
    enum : int
    {
        ADD_TEXT = 10,            // (char* text, int length, key) -> QuiboClipboardEntry* (null)
        ADD_BITMAP = 20,          // (int width, int height, void* pixels, key) -> QuiboClipboardEntry* (null)
        ADD_FILE_LIST = 30,       // (char* bar-separated names, key) -> QuiboClipboardEntry* (null)
        ADD_GENERIC = 40,         // (char* format, void* data, int length, key) -> QuiboClipboardEntry* (null)
        ADD_FACET = 50,           // (QuiboClipboardEntry*, char* format, void* data, int length, key) -> int 1 or 0
        SET_ENTRY_INFO = 60,      // (QuiboClipboardEntry*, unsigned time, char* title, key) -> int 1 or 0
        FINISH_ENTRY = 70,        // (QuiboClipboardEntry*, int flag, key) -> int 1 or 0
        GET_ENTRY_COUNT = 80,     // (key) -> int finished entries
        PUBLISH = 90,             // (key) -> int 1 published, 4 an entry is pending, 0
        PUBLISH_INCOMPLETE = 100, // (int expected, key) -> int 2 published, 3 nothing to publish, 0
        DISCARD = 110,            // (key) -> nothing
        IS_ACTIVE = 120,          // (key) -> int 1 or 0
    };

protected:
    ~QuiboHostedEntryGeneration() override = default;
};

class QuiboClipboardEntry : public Dispatchable
{
public:
    enum : int
    {
        GET_TYPE = 10,            // (key) -> int type code, -1 unresolved
        GET_LABEL = 20,           // (key) -> char* menu label (null)
        GET_TIME = 30,            // (key) -> unsigned creation time, seconds since 1970 (0)
        GET_TITLE = 40,           // (key) -> char* (null)
        GET_FORMAT_COUNT = 50,    // (key) -> int (0)
        GET_FORMAT_NAME = 60,     // (int j, key) -> char* (null)
        OPEN_CONTENT = 70,        // (int source, int* status, key) -> QuiboContentAccess* (null)
        OPEN_FACET_CONTENT = 80,  // (int j, int source, int* status, key) -> QuiboContentAccess* (null)
        IS_VALID = 90,            // (key) -> int 1 or 0
        GET_WINNER_INDEX = 100,   // (key) -> int, -1 unresolved
    };

protected:
    ~QuiboClipboardEntry() override = default;
};

// The dispatch layers: each code's arguments read, its operation called and
// its result written.

class QuiboHostedEntryCollectionI : public QuiboHostedEntryCollection
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual QuiboHostedEntryGeneration* beginGeneration() = 0;
    virtual int getPublishedCount() = 0;
    virtual QuiboClipboardEntry* getPublishedEntry(int index) = 0;
    virtual int getIncompleteProgress(int* received, int* expected) = 0;
    virtual uint32_t getPublishedTime() = 0;
    virtual int getFailedAttempt(int* received, int* expected) = 0;
    virtual uint32_t getLastAttemptTime() = 0;
    virtual int countUnrecordedEntries() = 0;
    virtual void clear() = 0;

protected:
    ~QuiboHostedEntryCollectionI() override = default;
};

class QuiboHostedEntryGenerationI : public QuiboHostedEntryGeneration
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual QuiboClipboardEntry* addText(const char* text, int length, const char* key) = 0;
    virtual QuiboClipboardEntry* addBitmap(int width, int height, const void* pixels, const char* key) = 0;
    virtual QuiboClipboardEntry* addFileList(const char* files, const char* key) = 0;
    virtual QuiboClipboardEntry* addGeneric(const char* format, const void* data, int length, const char* key) = 0;
    virtual int addFacet(void* entry, const char* format, const void* data, int length, const char* key) = 0;
    virtual int setEntryInfo(void* entry, uint32_t time, const char* title, const char* key) = 0;
    virtual int finishEntry(void* entry, int flag, const char* key) = 0;
    virtual int getEntryCount(const char* key) = 0;
    virtual int isActive(const char* key) = 0;
    virtual int publish(const char* key) = 0;
    virtual int publishIncomplete(int expected, const char* key) = 0;
    virtual void discard(const char* key) = 0;

protected:
    ~QuiboHostedEntryGenerationI() override = default;
};

class QuiboClipboardEntryI : public QuiboClipboardEntry
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual int getType(const char* key) = 0;
    virtual const char* getLabel(const char* key) = 0;
    virtual uint32_t getTime(const char* key) = 0;
    virtual const char* getTitle(const char* key) = 0;
    virtual int getFormatCount(const char* key) = 0;
    virtual const char* getFormatName(int j, const char* key) = 0;
    virtual int getWinnerIndex(const char* key) = 0;
    virtual QuiboContentAccess* openContent(int source, int* status, const char* key) = 0;
    virtual QuiboContentAccess* openFacetContent(int j, int source, int* status, const char* key) = 0;
    virtual int isValid(const char* key) = 0;

protected:
    ~QuiboClipboardEntryI() override = default;
};
