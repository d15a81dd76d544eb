#pragma once

#include "api/service/Dispatchable.h"

#include <cstdint>

class QuiboContentAccess;

// A read-only copy of the history, taken at one moment, as plug-ins see it:
// a Dispatchable answering these codes (arguments and results by the host's
// calling convention; int results are written as 32 bits, the others as 64
// bits). Item i is 0 (newest) to count - 1. A code whose item does not exist,
// or that is asked of a snapshot given back or withdrawn when the host
// closed, answers its default and still reports the code handled; any other
// code answers 0. Pointers it returns stay valid until the snapshot is
// released (host code 1350) or the host shuts down.
class QuiboHistorySnapshot : public Dispatchable
{
public:
    enum : int
    {
        GET_COUNT = 10,                 // () -> int (0)
        GET_TYPE = 20,                  // (int i) -> int entry type (-1)
        GET_ENTRY_ID = 30,              // (int i) -> u64 (0)
        GET_PAYLOAD_HASH = 40,          // (int i) -> u64, 0 unless known (0)
        GET_PAYLOAD_SIZE = 50,          // (int i) -> int (-1)
        GET_CAPTURE_TIME = 60,          // (int i) -> char* UTC text or "" (null)
        GET_TITLE = 70,                 // (int i) -> char* (null)
        GET_VIEW_TEXT = 80,             // (int i) -> char* (null)
        GET_THUMBNAIL_WIDTH = 90,       // (int i) -> int (-1)
        GET_THUMBNAIL_HEIGHT = 100,     // (int i) -> int (-1)
        GET_THUMBNAIL_BITS = 110,       // (int i) -> void* (null)
        GET_THUMBNAIL_ALPHA_MODE = 120, // (int i) -> int (0)
        GET_GENERIC_FORMAT_NAME = 130,  // (int i) -> char* (null)
        GET_FILE_COUNT = 140,           // (int i) -> int (-1)
        GET_FILE = 150,                 // (int i, int j) -> char* (null)
        GET_FORMAT_COUNT = 160,         // (int i) -> int (-1)
        GET_WINNER_INDEX = 170,         // (int i) -> int (-1)
        GET_FORMAT_NAME = 180,          // (int i, int j) -> char* (null)
        IS_LAST_WRITTEN_BACK = 190,     // (int i) -> int (0)
        OPEN_CONTENT = 200,             // (int i, int* status) -> QuiboContentAccess* (null)
        OPEN_FACET_CONTENT = 210,       // (int i, int j, int* status) -> QuiboContentAccess* (null)
        GET_BITMAP_WIDTH = 220,         // (int i) -> int (-1)
        GET_BITMAP_HEIGHT = 230,        // (int i) -> int (-1)
    };

    // Reads the arguments of a code, calls its operation and writes the
    // result.
    int dispatch(int code, void* result, void** params, int count) override;

    // The operations behind the codes, in the order of their slots.
    virtual int getCount() = 0;
    virtual int getType(int i) = 0;
    virtual uint64_t getEntryId(int i) = 0;
    virtual uint64_t getPayloadHash(int i) = 0;
    virtual int getPayloadSize(int i) = 0;
    virtual const char* getCaptureTime(int i) = 0;
    virtual const char* getTitle(int i) = 0;
    virtual const char* getViewText(int i) = 0;
    virtual int getThumbnailWidth(int i) = 0;
    virtual int getThumbnailHeight(int i) = 0;
    virtual int getBitmapWidth(int i) = 0;
    virtual int getBitmapHeight(int i) = 0;
    virtual const void* getThumbnailBits(int i) = 0;
    virtual int getThumbnailAlphaMode(int i) = 0;
    virtual const char* getGenericFormatName(int i) = 0;
    virtual int getFileCount(int i) = 0;
    virtual const char* getFile(int i, int j) = 0;
    virtual int getFormatCount(int i) = 0;
    virtual int getWinnerIndex(int i) = 0;
    virtual const char* getFormatName(int i, int j) = 0;
    virtual int isLastWrittenBack(int i) = 0;
    virtual QuiboContentAccess* openContent(int i, int* status) = 0;
    virtual QuiboContentAccess* openFacetContent(int i, int j, int* status) = 0;

protected:
    ~QuiboHistorySnapshot() override = default;
};
