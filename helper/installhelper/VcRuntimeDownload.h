#pragma once

#include "base/string/String.h"

// The download of the Microsoft run-time redistributable installer
// (VC_redist) of one version and processor architecture, saved as
// "vc_redist.exe" beside the helper, for an outside caller such as the
// product's installer. It is neither verified nor run here: whoever asked
// for it does that. The vendor's download host is the build setting
// QUIBO_VCRUNTIME_HOST.

inline constexpr char kVcRuntimeFileName[] = "vc_redist.exe";

// version is three non-empty groups of ASCII digits joined by single dots,
// at most 31 characters in all; arch is exactly "x86" or "x64".
bool isValidVcRuntimeRequest(const char* version, const char* arch);

// site, "/vs/17/release/", version, "/VC_redist.", arch, ".exe".
String vcRuntimeUrl(const char* site, const char* version, const char* arch);

// Downloads into the helper's own folder from the vendor's site: "https://"
// and its host, fetched over TLS 1.2 only. Nothing the helper is given
// chooses another.
bool downloadVcRuntime(const char* version, const char* arch);

// Downloads from site (a scheme and a host, optionally with ":port") into
// the folder of modulePath. Besides the vendor's site only the tests name
// one: their loopback server, over plain "http://" since Wine's WinHTTP
// trusts no root a test can add. False for an invalid request, a module
// path without a folder, a "vc_redist.exe" that is there already (left
// untouched, nothing fetched), or any failure of the download, a status
// other than 200, an empty body or one short of its announced length; a
// file this call created is deleted again on failure.
bool downloadVcRuntimeTo(const char* version, const char* arch, const char* modulePath, const char* site);
