/*
 * Tests the dispatch convention, in which a Dispatchable answers a numeric code through dispatch()
 * and returns 1 when it handled the code and 0 when it did not. Arguments are read with
 * dispatchParam only after dispatchHasParams has checked the count, and the answer is written with
 * dispatchResult. Adder exercises plain calls and the dispatchCall helpers. TypeAnswers is a
 * factory that reveals its type only through the two factory codes. bytesOf turns a GUID's raw
 * memory into hex, so the service type tests check the layout as well as the text form.
 */
#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "api/service/api_serviceI.h"
#include "api/service/koServiceFactory.h"
#include "base/Guid.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Answers code 5 with the sum of its two int arguments, code 6 without a
// result; every other code is unknown.
class Adder : public Dispatchable
{
public:
    virtual ~Adder() = default;
    // dispatchResult is called even when result is null, and the null-result test expects that
    // call to be tolerated.
    int dispatch(int code, void* result, void** params, int count) override
    {
        if (code == 6) {
            ++sixes;
            return 1;
        }
        // The count check runs before any dispatchParam read, so a call with only one argument
        // returns 0 instead of reading params[1].
        if (code != 5 || !dispatchHasParams(params, count, 2))
            return 0;
        dispatchResult(result, dispatchParam<int>(params, 0) + dispatchParam<int>(params, 1));
        return 1;
    }
    // Counts the code 6 calls, so a test can see they arrived even though they produce no result.
    int sixes = 0;
};

// A factory that gives its type only through the two factory codes.
class TypeAnswers : public koServiceFactory
{
public:
    TypeAnswers(GUID guid, FourCC code) : m_guid(guid), m_code(code) {}
    virtual ~TypeAnswers() = default;
    int dispatch(int code, void* result, void**, int) override
    {
        // m_guidAnswered lets a test make the GUID code go unhandled, which forces
        // factoryServiceType to fall back to the code.
        if (code == koServiceFactory::FACTORY_TYPE_GUID && m_guidAnswered) {
            dispatchResult(result, m_guid);
            return 1;
        }
        if (code == koServiceFactory::FACTORY_TYPE_CODE) {
            dispatchResult(result, m_code);
            return 1;
        }
        return 0;
    }
    bool m_guidAnswered = true;

private:
    GUID m_guid;
    FourCC m_code;
};

// Produces two upper-case hex digits per byte in memory order, so the 16-byte GUID becomes 32
// characters. Comparing this with the text form exposes how each field is stored.
std::string bytesOf(const GUID& guid)
{
    std::string hex;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&guid);
    // Holds two hex digits plus the terminator that snprintf writes.
    char two[3];
    for (size_t i = 0; i < sizeof(GUID); ++i) {
        std::snprintf(two, sizeof(two), "%02X", bytes[i]);
        hex += two;
    }
    return hex;
}

}

TEST(Dispatch, UnhandledCodeLeavesTheResultAlone)
{
    Adder adder;
    int result = 1234;
    int a = 2;
    int b = 3;
    void* params[] = {&a, &b};
    EXPECT_EQ(adder.dispatch(99, &result, params, 2), 0);
    EXPECT_EQ(result, 1234);
    // dispatchCall returns the handler's result, or the given default (-1 here) when the code is
    // unhandled. Code 5 gives 2 + 3 = 5.
    EXPECT_EQ(dispatchCall(&adder, 99, -1, a, b), -1);
    EXPECT_EQ(dispatchCall(&adder, 5, -1, a, b), 5);
    // Too few arguments: not handled rather than read past the caller's array.
    EXPECT_EQ(adder.dispatch(5, &result, params, 1), 0);
    EXPECT_EQ(result, 1234);

    api_serviceI services;
    // The service manager follows the same rule for a code it does not know, even with no params
    // at all.
    EXPECT_EQ(services.dispatch(9999, &result, nullptr, 0), 0);
    EXPECT_EQ(result, 1234);
}

TEST(Dispatch, NullResultPointerIsAllowed)
{
    Adder adder;
    EXPECT_EQ(adder.dispatch(6, nullptr, nullptr, 0), 1);
    int a = 1;
    void* params[] = {&a, &a};
    // Code 5 with a null result still counts as handled: the sum is computed and discarded.
    EXPECT_EQ(adder.dispatch(5, nullptr, params, 2), 1);
    // dispatchCallNoResult sends code 6 with no result slot. Together with the direct call above,
    // sixes reaches 2.
    EXPECT_EQ(dispatchCallNoResult(&adder, 6), 1);
    EXPECT_EQ(adder.sixes, 2);
}

TEST(ServiceType, FourCCsBecomeGuidsWithTheSharedSuffix)
{
    struct Case
    {
        FourCC code;
        FourCC value;
        const char* bytes;
        const char* text;
    };
    // Each row checks the FourCC value, the raw GUID bytes and the text form. The bytes catch a
    // change in field layout that the text alone would hide.
    const Case cases[] = {
        {makeFourCC("uniq"), 0x756E6971, "71696E75A5E245789D0335B8D0C1BAC7", "{756E6971-E2A5-7845-9D03-35B8D0C1BAC7}"},
        {makeFourCC("none"), 0x6E6F6E65, "656E6F6EA5E245789D0335B8D0C1BAC7", "{6E6F6E65-E2A5-7845-9D03-35B8D0C1BAC7}"},
        {makeFourCC("utf8"), 0x75746638, "38667475A5E245789D0335B8D0C1BAC7", "{75746638-E2A5-7845-9D03-35B8D0C1BAC7}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FourCC value = c.code;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(bytesOf(serviceTypeFromFourCC(value)), c.bytes);
        EXPECT_STREQ(StringFromGuid(serviceTypeFromFourCC(value)).getValue(), c.text);
    }
    // The named constants must equal the FourCC built from the same letters.
    EXPECT_EQ(SERVICE_TYPE_UNIQUE, 0x756E6971u);
    EXPECT_EQ(SERVICE_TYPE_NONE, 0x6E6F6E65u);
}

TEST(ServiceType, NamesComeFromTheFixedTable)
{
    struct Case
    {
        FourCC code;
        const char* name;
    };
    // Only the six known codes have names. none, uniq, an unknown code and zero all give null.
    const Case cases[] = {
        {makeFourCC("imgl"), "Image Loader"},
        {makeFourCC("redr"), "Filename Redirector"},
        {makeFourCC("font"), "Font Renderer"},
        {makeFourCC("utf8"), "String Encoding Converter"},
        {makeFourCC("xmlp"), "XML Provider"},
        {makeFourCC("imgn"), "Image Generator"},
        {makeFourCC("none"), nullptr},
        {makeFourCC("uniq"), nullptr},
        {makeFourCC("qb03"), nullptr},
        {0, nullptr},
    };
    // The free function and both manager methods must agree, so each row is checked three ways.
    api_serviceI services;
    api_service* manager = &services;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const GUID type = serviceTypeFromFourCC(c.code);
        EXPECT_STREQ(serviceTypeName(type), c.name);
        EXPECT_STREQ(manager->serviceTypeName(type), c.name);
        EXPECT_STREQ(manager->serviceTypeCodeName(c.code), c.name);
    }
    // ALL_GUID is not built from a FourCC and has no name.
    EXPECT_STREQ(manager->serviceTypeName(ALL_GUID), nullptr);
}

TEST(ServiceType, FactoryTypeAsksTheGuidFirstThenTheCode)
{
    // This GUID does not carry the FourCC suffix, so a match proves the GUID answer was used as it
    // stands.
    const GUID own = {0x11111111, 2, 3, {4}};
    TypeAnswers byGuid(own, makeFourCC("qb03"));
    EXPECT_EQ(guidOrder(factoryServiceType(&byGuid), own), 0);

    // A null GUID answer counts as no answer, so the type is built from the code.
    TypeAnswers byCode(INVALID_GUID, makeFourCC("qb03"));
    EXPECT_EQ(guidOrder(factoryServiceType(&byCode), serviceTypeFromFourCC(makeFourCC("qb03"))), 0);

    // Uses a different code, qb02, so the fallback result can only have come from this factory's
    // code.
    TypeAnswers unanswered(own, makeFourCC("qb02"));
    unanswered.m_guidAnswered = false;
    EXPECT_EQ(guidOrder(factoryServiceType(&unanswered), serviceTypeFromFourCC(makeFourCC("qb02"))), 0);

    // Zero on both codes is the zero type, not the code 0 with the suffix.
    TypeAnswers nothing(INVALID_GUID, 0);
    EXPECT_TRUE(guidIsNull(factoryServiceType(&nothing)));
}
