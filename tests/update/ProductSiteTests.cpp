#include "update/ProductSite.h"

#include <gtest/gtest.h>

namespace {

struct HostCase
{
    const char* host;
    bool loopback;
};

// The test signing keys are trusted only for these hosts, so a name that
// merely begins or ends like one must not pass.
constexpr HostCase kHostCases[] = {
    {"localhost", true},
    {"LocalHost", true},
    {"LOCALHOST:8443", true},
    {"127.0.0.1", true},
    {"127.0.0.1:50000", true},
    {"quibo.app", false},
    {"quibo.app:443", false},
    {"localhost.quibo.example", false},
    {"127.0.0.1.quibo.example", false},
    {"quibo.example:127.0.0.1", false},
    {"127.0.0.2", false},
    {"localhos", false},
    {"localhost:", false},
    {"localhost:80x", false},
    {"localhost:8443:1", false},
    {"localhost.", false},
    {"[::1]", false},
    {"", false},
};

TEST(ProductSite, OnlyLocalhostAnd127001WithAnyPortAreLoopbackHosts)
{
    for (const HostCase& c : kHostCases)
        EXPECT_EQ(c.loopback, isLoopbackHost(c.host)) << '"' << c.host << '"';
    static_assert(isLoopbackHost("localhost:8443") && !isLoopbackHost("quibo.app"),
                  "the compiler can tell a loopback host from another");
}

}
