#pragma once

#include "clipmon/bundle/BundleZipReader.h"

#include <algorithm>
#include <cstdint>

// The largest block that a BundleZipReader asks for while one of these
// lives: what reading a member cost in memory.
class LargestMemberBlock
{
public:
    LargestMemberBlock()
    {
        largest() = 0;
        setBundleMemberBlockProbe(&note);
    }
    ~LargestMemberBlock() { setBundleMemberBlockProbe(nullptr); }
    LargestMemberBlock(const LargestMemberBlock&) = delete;
    LargestMemberBlock& operator=(const LargestMemberBlock&) = delete;

    int64_t bytes() const { return largest(); }
    void reset() { largest() = 0; }

private:
    static int64_t& largest()
    {
        static int64_t value = 0;
        return value;
    }
    static void note(int64_t bytes) { largest() = std::max(largest(), bytes); }
};
