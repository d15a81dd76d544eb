#pragma once

#include "base/string/String.h"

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
