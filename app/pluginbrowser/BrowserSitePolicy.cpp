#include "pluginbrowser/EmbeddedBrowser.h"

#include "base/ParsedUrl.h"
#include "update/ProductSite.h"

#include <cstring>

bool isAllowedBrowserSource(const char* uri)
{
    if (uri == nullptr)
        return false;
    if (_stricmp(uri, "about:blank") == 0)
        return true;
    const ParsedUrl page(uri);
    const ParsedUrl site(productSiteAddress());
    if (!page.isValid() || !site.isValid() || !page.hasScheme() || !page.hasAuthority() || page.hasUserInfo())
        return false;
    // The site's own scheme: https for the product's, plain http only for a
    // test's loopback site.
    if (_stricmp(page.scheme(), site.scheme()) != 0 || _stricmp(page.host(), site.host()) != 0)
        return false;
    return page.hasPort() == site.hasPort() && std::strcmp(page.port(), site.port()) == 0;
}
