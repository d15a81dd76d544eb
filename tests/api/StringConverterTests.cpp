/*
 * Exercises the string-converter service in three ways: the registered converter reached through
 * StringConverterEnum, the win32 UTF-8 converter built directly under scripted code-page facts,
 * and EncodedStr, which converts through the service. ConverterLease borrows the registered
 * converter for one test and releases it afterwards. ScriptedFacts swaps the process-wide
 * CodePageFacts for the scope of one block. ConverterFactory registers a helper converter that
 * svc_str_win32_utf8 can turn to when no UTF-8 code page is available. Sizes are byte counts that
 * include the terminator, so five UTF-16 characters take 12 bytes.
 */
#include "api/utf8/CodePageFacts.h"
#include "api/utf8/StringConverterEnum.h"
#include "api/utf8/svc_str_win32_utf8.h"
#include "base/string/EncodedStr.h"
#include "fixtures/CapturedAssertions.h"
#include "api/FrameworkTestSupport.h"

#include <cstring>
#include <string>

namespace {

using StringConverterTest = FrameworkTest;

constexpr FourCC kNative = SvcStrCnv::OSNATIVE;
constexpr FourCC kUtf16 = SvcStrCnv::UTF16;
// A FourCC that no converter here supports; the error-code test uses it to reach the
// unsupported-encoding answer.
constexpr FourCC kUnknown = makeFourCC("ebcd");

// 'héllo' in UTF-8: five characters in six bytes.
const char* const kHello = "h\xC3\xA9llo";
// The same five characters as UTF-16; with its terminator it fills the 12 bytes the UTF-16 tests
// expect.
const wchar_t* const kHelloWide = L"h\u00E9llo";

// The registered converter, through its interface.
class ConverterLease
{
public:
    // m_enum is declared before m_converter, so it is built first and getNext can be called on it
    // here; swapping the two fields would call getNext on an unbuilt enumerator. The lease holds
    // null when no converter is found, which is why tests check get() first.
    explicit ConverterLease(FourCC encoding) : m_enum(encoding), m_converter(m_enum.getNext(1)) {}
    ~ConverterLease()
    {
        // Only a converter actually obtained is released, and through the same enumerator that
        // handed it out.
        if (m_converter != nullptr)
            m_enum.release(m_converter);
    }
    svc_stringConverter* operator->() const { return m_converter; }
    svc_stringConverter* get() const { return m_converter; }

private:
    StringConverterEnum m_enum;
    svc_stringConverter* m_converter;
};

// Installs itself as the process-wide code-page facts when built and puts back whatever was there
// before when destroyed, so instances must end in reverse order of creation, as the nested and
// sequential scopes in the tests do.
class ScriptedFacts : public CodePageFacts
{
public:
    // m_previous is declared last, so setCodePageFacts runs only after both answers are set; it
    // returns the facts being replaced.
    ScriptedFacts(bool utf8Valid, unsigned acp) : m_utf8Valid(utf8Valid), m_acp(acp), m_previous(setCodePageFacts(this)) {}
    ~ScriptedFacts() override { setCodePageFacts(m_previous); }
    bool utf8CodePageValid() override { return m_utf8Valid; }
    unsigned ansiCodePage() override { return m_acp; }

private:
    bool m_utf8Valid;
    unsigned m_acp;
    CodePageFacts* m_previous;
};

// The zero-filled 256-byte buffer makes the returned string stop at the first NUL even if the
// converter wrote none, and gives an empty string when the call failed; the converter's own return
// value comes back through result.
std::string toUtf8(svc_stringConverter* converter, FourCC encoding, const void* in, int inBytes, int* result)
{
    char out[256] = {};
    *result = converter->toUtf8(encoding, in, inBytes, out, sizeof(out));
    return out;
}

}

TEST_F(StringConverterTest, IsPublishedUnderItsTypeAndName)
{
    // The converter is looked up as the first factory of the string-converter type; its own GUID
    // is null and its factory type code is SERVICE_TYPE_NONE, while its type GUID names the
    // service type.
    koServiceFactory* factory = KORRIN_API_SVC->factoryOfTypeCodeAt(SERVICE_TYPE_STRING_CONVERTER, 0);
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->displayName(), "StringConverter for OSNATIVE for win32");
    EXPECT_TRUE(guidIsNull(factory->ownGuid()));
    EXPECT_EQ(factory->factoryTypeCode(), SERVICE_TYPE_NONE);
    EXPECT_STREQ(KORRIN_API_SVC->serviceTypeName(factory->factoryTypeGuid()), "String Encoding Converter");
}

TEST_F(StringConverterTest, Utf16RoundTripKeepsNonAscii)
{
    ConverterLease converter(kUtf16);
    ASSERT_NE(converter.get(), nullptr);
    EXPECT_EQ(converter->supportsEncoding(kUtf16), 1);
    EXPECT_EQ(converter->supportsEncoding(kNative), 1);

    // Seven input bytes are the six of kHello plus its terminator; they become six UTF-16 units,
    // five characters and a terminator, that is 12 bytes.
    EXPECT_EQ(converter->fromUtf8Size(kUtf16, kHello, 7), 12);
    wchar_t wide[16] = {};
    EXPECT_EQ(converter->fromUtf8(kUtf16, kHello, 7, wide, sizeof(wide)), 12);
    EXPECT_STREQ(wide, kHelloWide);

    // Back the other way, 12 bytes of UTF-16 need seven bytes of UTF-8, because 'é' takes two.
    EXPECT_EQ(converter->toUtf8Size(kUtf16, wide, 12), 7);
    int result = 0;
    EXPECT_EQ(toUtf8(converter.get(), kUtf16, wide, 12, &result), kHello);
    EXPECT_EQ(result, 7);

    // A character beyond the basic plane travels as a surrogate pair.
    const char* smile = "\xF0\x9F\x98\x80!";
    // Six bytes are four for the character, one for '!' and one terminator; in UTF-16 that is two
    // units for the pair plus two more, eight bytes.
    EXPECT_EQ(converter->fromUtf8Size(kUtf16, smile, 6), 8);
    converter->fromUtf8(kUtf16, smile, 6, wide, sizeof(wide));
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    EXPECT_EQ(toUtf8(converter.get(), kUtf16, wide, 8, &result), smile);
}

TEST_F(StringConverterTest, InvalidInputBecomesTheReplacementCharacter)
{
    ConverterLease converter(kUtf16);
    wchar_t wide[8] = {};
    // The lead byte is followed by '(', which cannot continue it; sizeof counts the terminator, so
    // five bytes go in.
    const char broken[] = "a\xC3(b";
    const int bytes = converter->fromUtf8(kUtf16, broken, sizeof(broken), wide, sizeof(wide));
    ASSERT_GT(bytes, 0);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[1], 0xFFFD);
    // bytes / 2 - 1 is the last UTF-16 unit written, which must be the terminator carried over
    // from the input.
    EXPECT_EQ(wide[bytes / 2 - 1], 0);

    // A high surrogate with no low one after it; sizeof(lone) is eight bytes, four units including
    // the terminator.
    const wchar_t lone[] = {L'x', 0xD800, L'y', 0};
    int result = 0;
    // The lone surrogate becomes the three-byte UTF-8 replacement character, so 'x', three bytes,
    // 'y' and the terminator make the six reported.
    EXPECT_EQ(toUtf8(converter.get(), kUtf16, lone, sizeof(lone), &result), "x\xEF\xBF\xBDy");
    EXPECT_EQ(result, 6);
}

TEST_F(StringConverterTest, ErrorCodes)
{
    ConverterLease converter(kUtf16);
    // -2: the output is too small.
    EXPECT_EQ(converter->toUtf8Size(kUtf16, L"ab", 6), 3);
    char two[2];
    EXPECT_EQ(converter->toUtf8(kUtf16, L"ab", 6, two, 2), SvcStrCnv::ERROR_BUFFER_TOO_SMALL);
    wchar_t small[2];
    // Four bytes of room against the twelve that kHello needs.
    EXPECT_EQ(converter->fromUtf8(kUtf16, kHello, 7, small, sizeof(small)), SvcStrCnv::ERROR_BUFFER_TOO_SMALL);
    // -3: an invalid parameter.
    EXPECT_EQ(converter->fromUtf8Size(kUtf16, nullptr, 5), SvcStrCnv::ERROR_INVALID_PARAMETER_VALUE);
    // -4: an encoding nobody supports.
    EXPECT_EQ(converter->supportsEncoding(kUnknown), 0);
    // All four conversion calls answer the unsupported-encoding code for kUnknown, not only
    // supportsEncoding.
    EXPECT_EQ(converter->toUtf8(kUnknown, "x", 2, two, 2), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
    EXPECT_EQ(converter->toUtf8Size(kUnknown, "x", 2), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
    EXPECT_EQ(converter->fromUtf8(kUnknown, "x", 2, two, 2), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
    EXPECT_EQ(converter->fromUtf8Size(kUnknown, "x", 2), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
    // A null UTF-16 text converts to nothing.
    EXPECT_EQ(converter->toUtf8Size(kUtf16, nullptr, 0), 0);
}

namespace {

// A converter that supports only UTF-16 and answers every conversion with
// -1, standing in for another plug-in's converter.
class FailingUtf16Converter : public svc_stringConverterX
{
public:
    virtual ~FailingUtf16Converter() = default;
    int supportsEncoding(FourCC encoding) override { return encoding == kUtf16 ? 1 : 0; }
    // The comma expression counts the call and then answers -1, so a test can see how many
    // conversions reached this helper.
    int toUtf8(FourCC, const void*, int, char*, int) override { return ++calls, -1; }
    int toUtf8Size(FourCC, const void*, int) override { return ++calls, -1; }
    int fromUtf8(FourCC, const char*, int, void*, int) override { return ++calls, -1; }
    int fromUtf8Size(FourCC, const char*, int) override { return ++calls, -1; }
    int calls = 0;
};

// Another converter that supports only UTF-16 and really converts it.
class WorkingUtf16Converter : public svc_stringConverterX
{
public:
    virtual ~WorkingUtf16Converter() = default;
    int supportsEncoding(FourCC encoding) override { return encoding == kUtf16 ? 1 : 0; }
    int toUtf8(FourCC, const void* in, int, char* out, int outBytes) override
    {
        // Length -1 makes WideCharToMultiByte stop at the UTF-16 terminator and count it, so the
        // input byte count is not needed; its result is already in bytes.
        return WideCharToMultiByte(CP_UTF8, 0, static_cast<const wchar_t*>(in), -1, out, outBytes, nullptr, nullptr);
    }
    int toUtf8Size(FourCC, const void* in, int) override
    {
        return WideCharToMultiByte(CP_UTF8, 0, static_cast<const wchar_t*>(in), -1, nullptr, 0, nullptr, nullptr);
    }
    int fromUtf8(FourCC, const char* in, int inBytes, void* out, int outBytes) override
    {
        // MultiByteToWideChar counts wchar_t units, so the room is halved going in and the answer
        // doubled coming out to stay in bytes; for "ab" with its terminator, three units make six
        // bytes.
        return 2 * MultiByteToWideChar(CP_UTF8, 0, in, inBytes, static_cast<wchar_t*>(out), outBytes / 2);
    }
    int fromUtf8Size(FourCC, const char* in, int inBytes) override
    {
        return 2 * MultiByteToWideChar(CP_UTF8, 0, in, inBytes, nullptr, 0);
    }
};

// Registers itself with the service as a string-converter factory for its whole lifetime and
// removes itself when destroyed; instance hands out the same converter each time, and releasing it
// does nothing because the test owns the converter.
class ConverterFactory : public koServiceFactoryI
{
public:
    explicit ConverterFactory(svc_stringConverter* converter)
        : koServiceFactoryI(serviceTypeFromFourCC(SERVICE_TYPE_STRING_CONVERTER), "Helper converter", INVALID_GUID),
          m_converter(converter)
    {
        KORRIN_API_SVC->addFactory(this);
    }
    ~ConverterFactory() override { KORRIN_API_SVC->removeFactory(this); }

protected:
    void* instance() override { return m_converter; }
    int releaseInstance(void*) override { return 1; }

private:
    svc_stringConverter* m_converter;
};

}

TEST_F(StringConverterTest, WithoutTheUtf8CodePageNativeTextGoesThroughAnotherConverter)
{
    // The converter is built before any ScriptedFacts, yet its answers follow the facts installed
    // at the time of each call.
    svc_str_win32_utf8 converter;
    {
        // No UTF-8 code page and nobody to help.
        ScriptedFacts facts(false, 1252);
        // Without the UTF-8 code page and with no helper registered, UTF-16 is not supported and
        // native conversions in both directions fail with the unsupported-encoding code.
        EXPECT_EQ(converter.supportsEncoding(kUtf16), 0);
        char out[16];
        EXPECT_EQ(converter.toUtf8Size(kUtf16, L"ab", 6), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
        EXPECT_EQ(converter.fromUtf8Size(kUtf16, "ab", 3), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
        EXPECT_EQ(converter.toUtf8(kNative, "ab", 3, out, sizeof(out)), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
        EXPECT_EQ(converter.fromUtf8Size(kNative, "ab", 3), SvcStrCnv::ERROR_UNSUPPORTED_ENCODING);
    }

    // The helper is registered before the facts are scripted and outlives them; with it, native
    // text reaches UTF-8 through the helper's UTF-16 support, and "ab" with its terminator stays
    // three bytes either way.
    WorkingUtf16Converter helper;
    ConverterFactory helperFactory(&helper);
    ScriptedFacts facts(false, 1252);
    char out[16] = {};
    EXPECT_EQ(converter.toUtf8Size(kNative, "ab", 3), 3);
    EXPECT_EQ(converter.toUtf8(kNative, "ab", 3, out, sizeof(out)), 3);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(converter.fromUtf8Size(kNative, "ab", 3), 3);
    std::memset(out, 0, sizeof(out));
    EXPECT_EQ(converter.fromUtf8(kNative, "ab", 3, out, sizeof(out)), 3);
    EXPECT_STREQ(out, "ab");
}

TEST_F(StringConverterTest, AnotherConvertersErrorsComeBackUnchanged)
{
    svc_str_win32_utf8 converter;
    FailingUtf16Converter failing;
    ConverterFactory failingFactory(&failing);
    ScriptedFacts facts(false, 1252);
    char out[16];
    // The helper's -1 comes back as ERROR_OTHER, the same code the helper gave.
    EXPECT_EQ(converter.toUtf8(kNative, "ab", 3, out, sizeof(out)), SvcStrCnv::ERROR_OTHER);
    EXPECT_EQ(converter.toUtf8Size(kNative, "ab", 3), SvcStrCnv::ERROR_OTHER);
    EXPECT_EQ(converter.fromUtf8Size(kNative, "ab", 3), SvcStrCnv::ERROR_OTHER);
    // Three conversions were made, and three calls in all reached the helper.
    EXPECT_EQ(failing.calls, 3);
}

TEST_F(StringConverterTest, UsCodePagesTakeNativeTextUnchanged)
{
    svc_str_win32_utf8 converter;
    // For both code pages native text is taken unchanged: the 0xE9 byte of text is copied as it
    // is, not converted.
    for (unsigned acp : {437u, 20127u}) {
        SCOPED_TRACE(acp);
        ScriptedFacts facts(true, acp);
        const char* text = "a\xE9z";
        // The size comes from the terminator, not from inBytes: 99 overstates the input, yet the
        // answer is three bytes plus the terminator.
        EXPECT_EQ(converter.toUtf8Size(kNative, text, 99), 4);
        EXPECT_EQ(converter.fromUtf8Size(kNative, text, 99), 4);
        char out[8] = {};
        EXPECT_EQ(converter.toUtf8(kNative, text, 99, out, sizeof(out)), 4);
        EXPECT_STREQ(out, text);
        // Three bytes of room cannot hold the four needed, terminator included.
        EXPECT_EQ(converter.fromUtf8(kNative, text, 99, out, 3), SvcStrCnv::ERROR_BUFFER_TOO_SMALL);
    }
}

TEST_F(StringConverterTest, NativeRoundTrip)
{
    ConverterLease converter(kNative);
    ASSERT_NE(converter.get(), nullptr);
    // Plain ASCII is the same in every ANSI code page; 'é' exists in 1252.
    const bool western = GetACP() == 1252;
    const char* text = western ? kHello : "hello";
    char native[16] = {};
    // The length passed counts the terminator, so in either case five characters and the
    // terminator make six native bytes.
    const int nativeBytes = converter->fromUtf8(kNative, text, static_cast<int>(std::strlen(text)) + 1, native, sizeof(native));
    EXPECT_EQ(nativeBytes, 6);
    if (western) {
        // In code page 1252, 'é' is the single byte 0xE9.
        EXPECT_EQ(static_cast<unsigned char>(native[1]), 0xE9);
    }
    int result = 0;
    EXPECT_EQ(toUtf8(converter.get(), kNative, native, nativeBytes, &result), text);
}

TEST_F(StringConverterTest, EncodedStrConvertsThroughTheService)
{
    // Built from UTF-8, EncodedStr converts to UTF-16 through the service: 12 bytes hold five wide
    // characters and the terminator, and converting back gives the seven UTF-8 bytes.
    EncodedStr hello(kHello);
    EXPECT_EQ(hello.encoding(), kUtf16);
    EXPECT_EQ(hello.size(), 12);
    EXPECT_EQ(hello.wideLength(), 5);
    EXPECT_STREQ(hello.wideOrDefault(L"none"), kHelloWide);
    String back;
    EXPECT_EQ(hello.toUtf8String(back), 7);
    EXPECT_STREQ(back.getValue(), kHello);

    // An empty UTF-8 string leaves no buffer at all, so wideOrDefault hands back the default,
    // whereas an empty wide string below still gets a buffer.
    EncodedStr empty("");
    EXPECT_EQ(empty.buffer(), nullptr);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_STREQ(empty.wideOrDefault(L"dflt"), L"dflt");
    EncodedStr fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.isEmpty());
    // With nothing stored, converting an empty String and converting back both answer 0, and
    // toUtf8String leaves its target as it was.
    EXPECT_EQ(fromNull.convertFromUTF8(kUtf16, String("")), 0);
    String untouched("keep");
    EXPECT_EQ(fromNull.toUtf8String(untouched), 0);
    EXPECT_STREQ(untouched.getValue(), "keep");

    EXPECT_TRUE(EncodedStr(static_cast<const wchar_t*>(nullptr)).isEmpty());
    EXPECT_TRUE(EncodedStr(L"").isEmpty());
    EXPECT_FALSE(EncodedStr(L"").buffer() == nullptr);

    // Starts with no buffer; converting to OSNATIVE changes the stored encoding, and "abc" with
    // its terminator takes four bytes.
    EncodedStr native(kUtf16, nullptr, 0, 1);
    EXPECT_EQ(native.convertFromUTF8(kNative, String("abc")), 4);
    EXPECT_EQ(native.encoding(), kNative);
    EXPECT_STREQ(static_cast<const char*>(native.buffer()), "abc");
    EXPECT_EQ(native.toUtf8String(back), 4);
    EXPECT_STREQ(back.getValue(), "abc");
}

TEST_F(StringConverterTest, EncodedStrCopiesAreIndependent)
{
    EncodedStr ab(L"ab");
    EncodedStr& alias = ab;
    // Self-assignment through a reference must leave the text intact.
    ab = alias;
    EXPECT_STREQ(ab.wideOrDefault(nullptr), L"ab");

    EncodedStr copy(L"zz");
    copy = ab;
    EXPECT_NE(copy.buffer(), ab.buffer());
    // The copy holds its own buffer, so writing into the source leaves the copy's "ab" as it was.
    static_cast<wchar_t*>(ab.buffer())[0] = L'X';
    EXPECT_STREQ(copy.wideOrDefault(nullptr), L"ab");
    EncodedStr constructed(copy);
    EXPECT_NE(constructed.buffer(), copy.buffer());
    EXPECT_STREQ(constructed.wideOrDefault(nullptr), L"ab");

    // Native text is copied by its size and keeps its encoding: it has no
    // UTF-16 terminator to look for.
    char odd[] = {'a', 'b', '\0'};
    EncodedStr native(kNative, odd, sizeof(odd), 0);
    EncodedStr nativeCopy(native);
    EXPECT_EQ(nativeCopy.encoding(), kNative);
    // size counts all three bytes of odd, terminator included.
    EXPECT_EQ(nativeCopy.size(), 3);
    EXPECT_NE(nativeCopy.buffer(), native.buffer());
    EXPECT_STREQ(static_cast<const char*>(nativeCopy.buffer()), "ab");
    copy = native;
    EXPECT_EQ(copy.encoding(), kNative);
    EXPECT_STREQ(static_cast<const char*>(copy.buffer()), "ab");

    // A wrapper of a caller's buffer leaves it alone.
    wchar_t callers[] = L"mine";
    {
        EncodedStr wrapper(kUtf16, callers, sizeof(callers), 0);
        // wideLength counts the four characters without the terminator.
        EXPECT_EQ(wrapper.wideLength(), 4);
    }
    EXPECT_STREQ(callers, L"mine");
}

TEST(EncodedStr, WithoutAConverterAnswersMinusFive)
{
    // A plain TEST starts no framework, so no string-converter service exists; converting kHello
    // to UTF-16 then asserts and leaves the text empty.
    ASSERT_EQ(KORRIN_API_SVC, nullptr);
    CapturedAssertions assertions;
    EncodedStr text(kHello);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(assertions.fired("encodingType == SvcStrCnv::OSNATIVE",
                                 "EncodedStr::convertFromUTF8: non-OSNATIVE target requested with no string-converter service"));
    assertions.clear();
    EXPECT_EQ(text.convertFromUTF8(SvcStrCnv::UTF16, String("x")), -5);
    EXPECT_EQ(assertions.count(), 1);
    assertions.clear();
    // An OSNATIVE target also answers -5 but does not assert, and neither call allocates a buffer.
    EXPECT_EQ(text.convertFromUTF8(SvcStrCnv::OSNATIVE, String("x")), -5);
    EXPECT_EQ(assertions.count(), 0);
    EXPECT_EQ(text.buffer(), nullptr);

    EncodedStr wide(L"abc");
    String out("old");
    // Here toUtf8String answers -5 and empties its target, unlike the no-text case above, which
    // kept "keep".
    EXPECT_EQ(wide.toUtf8String(out), -5);
    EXPECT_TRUE(out.isEmpty());
}
