#pragma once

#include "base/string/String.h"

#include <string_view>

// The product's web site: one address for the pages the shell opens (start
// page, donation, feedback, what's new, changelog), for the update checks
// and for every download, whose only allowed origin it is. Its host is the
// build setting QUIBO_PRODUCT_HOST (a host, optionally with ":port").

// The site's address, "https://" and the host, without a trailing slash.
const char* productSiteAddress();
// A page of the site: the address followed by path ("/donate").
String productSitePage(const char* path);
// Points the site elsewhere (a test's loopback server, a recording test);
// null or empty puts the product's own address back.
void setProductSiteAddress(const char* address);

// Whether host, with an optional ":port", is this machine's loopback
// interface: "localhost" in any letter case or "127.0.0.1" (the host setting
// takes no IPv6 address). The test signing keys are trusted only for such a
// host (cmake/ProductSettings.cmake holds the same rule for the
// configuration).
constexpr bool isLoopbackHost(std::string_view host)
{
    const size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty())
            return false;
        for (char c : port) {
            if (c < '0' || c > '9')
                return false;
        }
        host = host.substr(0, colon);
    }
    if (host == "127.0.0.1")
        return true;
    constexpr std::string_view kLocalhost = "localhost";
    if (host.size() != kLocalhost.size())
        return false;
    for (size_t i = 0; i < host.size(); ++i) {
        // Every letter of kLocalhost is lower case, so only it and its
        // capital fold onto it.
        if ((host[i] | 0x20) != kLocalhost[i])
            return false;
    }
    return true;
}
