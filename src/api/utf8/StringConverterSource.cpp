/*
 * Lends a string converter for one encoding: borrow finds and locks a matching service through a
 * StringConverterEnum and wraps it, so the four conversion calls reach it; giveBack releases the
 * service and deletes the wrapper. Borrow and giveBack must be paired on the object that borrow
 * returned.
 */
#include "api/utf8/StringConverterSource.h"

#include "api/utf8/StringConverterEnum.h"

#include <new>

namespace {

// One locked service with the enumeration that hands it back.
class BorrowedStringConverter final : public TextConverter
{
public:
    explicit BorrowedStringConverter(FourCC encoding) : m_converters(encoding) {}

    // Takes the first matching service from the enumeration, which is kept so unlock can release
    // it back.
    bool lock() { return (m_service = m_converters.getNext(1)) != nullptr; }
    void unlock() { m_converters.release(m_service); }

    int toUtf8(FourCC encoding, const void* in, int inBytes, char* out, int outBytes) override
    {
        // Runs only after a lock that succeeded, so m_service is set.
        return m_service->toUtf8(encoding, in, inBytes, out, outBytes);
    }
    int toUtf8Size(FourCC encoding, const void* in, int inBytes) override
    {
        return m_service->toUtf8Size(encoding, in, inBytes);
    }
    int fromUtf8(FourCC encoding, const char* in, int inBytes, void* out, int outBytes) override
    {
        return m_service->fromUtf8(encoding, in, inBytes, out, outBytes);
    }
    int fromUtf8Size(FourCC encoding, const char* in, int inBytes) override
    {
        return m_service->fromUtf8Size(encoding, in, inBytes);
    }

private:
    StringConverterEnum m_converters;
    svc_stringConverter* m_service = nullptr;
};

class StringConverterServices final : public TextConverterSource
{
public:
    TextConverter* borrow(FourCC encoding) override
    {
        // An allocation failure answers null, like an encoding that no service supports.
        auto* converter = new (std::nothrow) BorrowedStringConverter(encoding);
        if (converter != nullptr && !converter->lock()) {
            delete converter;
            converter = nullptr;
        }
        return converter;
    }

    void giveBack(TextConverter* converter) override
    {
        // The cast holds only for objects returned by borrow of this source.
        auto* borrowed = static_cast<BorrowedStringConverter*>(converter);
        borrowed->unlock();
        delete borrowed;
    }
};

StringConverterServices g_services;

}

TextConverterSource& stringConverterServices()
{
    return g_services;
}
