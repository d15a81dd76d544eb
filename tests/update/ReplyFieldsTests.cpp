#include "update/ReplyFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase
{
    const char* reply;
    std::vector<std::string> fields;
};

const SplitCase kSplitCases[] = {
    {"", {""}},
    {"2.1", {"2.1"}},
    {"2.1;stable64/a.exe;;sig", {"2.1", "stable64/a.exe", "", "sig"}},
    // Line ends and blanks after the last field are not part of it; blanks
    // inside a field are.
    {"2.1;loc;md5;sig;sha;sig2\r\n", {"2.1", "loc", "md5", "sig", "sha", "sig2"}},
    {"2.1;loc;md5;sig;sha;sig2 \r\n \r\n  ", {"2.1", "loc", "md5", "sig", "sha", "sig2"}},
    {"2.1;a b;c \r\n", {"2.1", "a b", "c"}},
    {"\r\n", {""}},
    // The tenth field keeps the rest, separators and all.
    {"1;2;3;4;5;6;7;8;9;10;11;12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10;11;12"}},
};

TEST(ReplyFields, SplitsAtSeparatorsAfterCuttingTrailingLineEndsAndBlanks)
{
    for (const SplitCase& c : kSplitCases) {
        std::string text = c.reply;
        char* fields[kMaxReplyFields];
        const int count = splitReplyFields(text.data(), fields);
        ASSERT_EQ(count, static_cast<int>(c.fields.size())) << c.reply;
        for (int i = 0; i < kMaxReplyFields; ++i) {
            if (i < count)
                EXPECT_EQ(std::string(fields[i]), c.fields[static_cast<size_t>(i)]) << c.reply << " field " << i;
            else
                EXPECT_EQ(fields[i], nullptr) << c.reply << " field " << i;
        }
    }
}

}
