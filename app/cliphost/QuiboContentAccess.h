#pragma once

#include "api/service/Dispatchable.h"

#include <cstdint>

// The read-only view of one payload that the host hands to plug-ins: an
// entry's main payload or one of its other formats, which cannot change or
// vanish while the plug-in holds it. No code takes arguments; the results
// of codes 10, 40, 60 and 70 are written as 32 bits, the others as 64 bits.
// Pointers it returns stay valid as long as it does; one given back or
// withdrawn when the host closed answers every code with its default.
class QuiboContentAccess : public Dispatchable
{
public:
    enum : int
    {
        GET_FORM = 10,        // int: 0 text, 1 bitmap, 4 bytes (-1)
        GET_FORMAT_NAME = 20, // char*: the format name of bytes, "" without one; null otherwise (null)
        GET_DATA = 30,        // void*: the text, the pixels or the bytes (null)
        GET_SIZE = 40,        // int: byte size, 0 above 0x7FFFFFFF (0)
        GET_TEXT = 50,        // char*: the text of a text payload (null)
        GET_WIDTH = 60,       // int: width of the bitmap, or of the decoded bitmap of a format (-1)
        GET_HEIGHT = 70,      // int (-1)
        GET_PIXELS = 80,      // void*: width x height 32-bit pixels, top-down (null)
    };

    // Payload forms.
    enum : int
    {
        FORM_NONE = -1,
        FORM_TEXT = 0,
        FORM_BITMAP = 1,
        FORM_BYTES = 4,
    };

protected:
    ~QuiboContentAccess() override = default;
};

// The size code 40 reports: a size that does not fit is reported as none
// rather than cut.
inline int reportedContentSize(uint64_t size)
{
    return size > 0x7FFFFFFF ? 0 : static_cast<int>(size);
}

// The dispatch every implementation shares: the host's accessor over a
// content reference and the facet engine's over a copied payload.
class QuiboContentAccessI : public QuiboContentAccess
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    // The operations behind the codes, in the order of their slots.
    virtual int getForm() = 0;
    virtual const char* getFormatName() = 0;
    virtual const void* getData() = 0;
    virtual int getSize() = 0;
    virtual const char* getText() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual const void* getPixels() = 0;

protected:
    ~QuiboContentAccessI() override = default;
};
