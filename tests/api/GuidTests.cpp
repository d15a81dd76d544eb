/*
 * Tests the GUID helpers: the braced upper-case text form and parsing back from it, the special
 * ALL and null values, unsigned field-by-field ordering, and the Guid object that wraps these.
 * Parsing is checked through both parseGuidText and Guid::fromText, so the two must accept and
 * reject exactly the same inputs.
 */
#include "base/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr GUID kSample = {0x3130D81C, 0xAE1F, 0x4954, {0x97, 0x65, 0x69, 0x84, 0x73, 0xB6, 0x27, 0xB0}};

}

TEST(Guid, TextFormIsBracedUpperCase)
{
    // kGuidTextSize must hold at least the 38 characters of the braced form plus the terminator.
    char buffer[kGuidTextSize];
    EXPECT_STREQ(guidToText(kSample, buffer), "{3130D81C-AE1F-4954-9765-698473B627B0}");
    EXPECT_STREQ(StringFromGuid(kSample).getValue(), "{3130D81C-AE1F-4954-9765-698473B627B0}");
    EXPECT_STREQ(Guid(kSample).toText().getValue(), "{3130D81C-AE1F-4954-9765-698473B627B0}");
    EXPECT_STREQ(guidToText(ALL_GUID, buffer), "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
    EXPECT_STREQ(guidToText(INVALID_GUID, buffer), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, ParsesEveryFormItKnows)
{
    struct Case
    {
        const char* text;
        GUID expected;
    };
    // Accepted inputs are either letter case, a guid: prefix, spaces and tabs around the fields,
    // and two spellings each for ALL_GUID. Anything else, including a missing brace, too few
    // fields, an empty string or null, yields INVALID_GUID.
    const Case cases[] = {
        {"{3130D81C-AE1F-4954-9765-698473B627B0}", kSample},
        {"{3130d81c-ae1f-4954-9765-698473b627b0}", kSample},
        {"guid:{3130D81C-AE1F-4954-9765-698473B627B0}", kSample},
        {"GUID:{3130D81C-AE1F-4954-9765-698473B627B0}", kSample},
        {"{ 3130D81C - AE1F - 4954 - 9765 - 698473B627B0 }", kSample},
        {"  {\t3130D81C-AE1F-4954-9765-698473B627B0}", kSample},
        {"@all@", ALL_GUID},
        {"@ALL@", ALL_GUID},
        {"guid:default", ALL_GUID},
        {"GUID:DEFAULT", ALL_GUID},
        {"3130D81C-AE1F-4954-9765-698473B627B0", INVALID_GUID},
        {"{3130D81C-AE1F-4954-9765-698473B627B0", INVALID_GUID},
        {"{}", INVALID_GUID},
        {"{zz}", INVALID_GUID},
        {"{3130D81C-AE1F-4954-9765}", INVALID_GUID},
        {"", INVALID_GUID},
        {"@all", INVALID_GUID},
        {nullptr, INVALID_GUID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(guidOrder(parseGuidText(c.text), c.expected), 0);
        // The object starts from kSample, so a failed parse must actively reset it to INVALID_GUID
        // rather than leave it unchanged.
        Guid parsed(kSample);
        parsed.fromText(c.text);
        EXPECT_EQ(guidOrder(parsed.value(), c.expected), 0);
    }
}

TEST(Guid, OrderComparesFieldsUnsigned)
{
    struct Case
    {
        GUID a;
        GUID b;
    };
    // a < b in every row; a signed comparison would get each of them wrong.
    const Case cases[] = {
        {{0x00000001, 0, 0, {0}}, {0xFFFFFFFF, 0, 0, {0}}},
        {{0x7FFFFFFF, 0, 0, {0}}, {0x80000000, 0, 0, {0}}},
        {{5, 0x0001, 0, {0}}, {5, 0x8000, 0, {0}}},
        {{5, 1, 0x7FFF, {0}}, {5, 1, 0xFFFF, {0}}},
        {{5, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0x01}}, {5, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0x80}}},
        {{5, 1, 1, {0x7F, 0xFF}}, {5, 1, 1, {0x80, 0x00}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringFromGuid(c.a).getValue());
        // guidOrder yields -1, 0 or 1. For guidCompare only the zero or nonzero outcome is
        // checked.
        EXPECT_EQ(guidOrder(c.a, c.b), -1);
        EXPECT_EQ(guidOrder(c.b, c.a), 1);
        EXPECT_NE(guidCompare(c.a, c.b), 0);
    }
    EXPECT_EQ(guidOrder(kSample, kSample), 0);
    EXPECT_EQ(guidCompare(kSample, kSample), 0);
}

TEST(Guid, ObjectSetsSpecialValuesAndGenerates)
{
    // A default-constructed Guid is null.
    Guid guid;
    EXPECT_TRUE(guidIsNull(guid.value()));
    guid.setAll();
    EXPECT_EQ(guidOrder(guid.value(), ALL_GUID), 0);
    guid.setNull();
    EXPECT_TRUE(guidIsNull(guid.value()));

    Guid first;
    Guid second;
    // generate returns 0 on success. Two generated values must differ, and one must survive a
    // round trip through text.
    EXPECT_EQ(first.generate(), 0);
    EXPECT_EQ(second.generate(), 0);
    EXPECT_FALSE(guidIsNull(first.value()));
    EXPECT_NE(guidOrder(first.value(), second.value()), 0);
    Guid reparsed;
    reparsed.fromText(first.toText().getValue());
    EXPECT_EQ(guidOrder(reparsed.value(), first.value()), 0);
}
