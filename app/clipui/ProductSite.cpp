/*
 * Answers the site address: a run-time override, or the built-in constant while the override is
 * empty.
 */
#include "clipui/ProductSite.h"

namespace {

constexpr char kProductSite[] = "https://quibo.app";

String g_siteAddress;

}

const char* productSiteAddress()
{
    return g_siteAddress.isEmpty() ? kProductSite : g_siteAddress.getValue();
}

String productSitePage(const char* path)
{
    // A null path appends nothing, which gives the bare address.
    return StringFromPieces(productSiteAddress(), path != nullptr ? path : "");
}

void setProductSiteAddress(const char* address)
{
    g_siteAddress = address;
}
