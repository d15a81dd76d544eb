#pragma once

#include "net/Winsock.h"

#include <gtest/gtest.h>

// How long a test waits for its own machine's network or resolver thread
// before it fails: far beyond what they need, so only a fault reaches it.
inline constexpr unsigned long kNetWaitMs = 10000;

// The tests of the network client start Winsock for each test, as the
// program's downloads do before they connect.
class WinsockTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(startWinsock()); }
    void TearDown() override { WSACleanup(); }
};
