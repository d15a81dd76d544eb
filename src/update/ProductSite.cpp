/*
 * Keeps the site address: the build-time https host unless setProductSiteAddress stored another,
 * an empty stored value falling back to it; a null path appends nothing.
 */
#include "update/ProductSite.h"

#ifndef QUIBO_PRODUCT_HOST
#error "QUIBO_PRODUCT_HOST names the product's web host (set by src/CMakeLists.txt)"
#endif

namespace {

constexpr char kProductSite[] = "https://" QUIBO_PRODUCT_HOST;

String g_siteAddress;

}

const char* productSiteAddress()
{
    return g_siteAddress.isEmpty() ? kProductSite : g_siteAddress.getValue();
}

String productSitePage(const char* path)
{
    return StringFromPieces(productSiteAddress(), path != nullptr ? path : "");
}

void setProductSiteAddress(const char* address)
{
    g_siteAddress = address;
}
