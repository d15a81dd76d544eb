#include "base/Utf8FromWide.h"
#include "base/WideText.h"

#include <gtest/gtest.h>

#include <string>

// These tests run without the framework, so there is no string-converter
// service: what converts here is what works before it exists.
TEST(WideText, ConvertsBothWaysWithoutTheStringConverter)
{
    ASSERT_TRUE(stringFromWide(L"x").isEmpty());

    const char* const texts[] = {
        "",
        "plain",
        // 'é', a CJK ideograph and an emoji outside the BMP (a surrogate pair).
        "C:\\\xC3\xA9\\\xE4\xB8\xAD\\\xF0\x9F\x98\x80.txt",
    };
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        const WideText wide(utf8);
        ASSERT_FALSE(wide.isNull());
        EXPECT_EQ(std::string(wide.utf8().getValueSafe()), utf8);
        EXPECT_EQ(std::string(WideText::fromWide(wide.get()).utf8().getValueSafe()), utf8);
    }
    EXPECT_EQ(WideText::fromWide(L"a\x00E9", 2).utf8().len(), 3);
    EXPECT_TRUE(WideText().utf8().isEmpty());
}
