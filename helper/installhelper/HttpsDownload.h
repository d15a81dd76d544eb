#pragma once

#include <windows.h>

// A GET over HTTPS with the system's WinHTTP client (user agent "Quibo
// Setup", the system's proxy setting), synchronous, on the calling thread.

inline constexpr DWORD kHttpStatusOk = 200;

// Fetches url with only the secure protocols given (WINHTTP_FLAG_SECURE_
// PROTOCOL_* flags), following redirects (at most 10). A plain "http:" URL,
// which only the tests' loopback server is given, goes without TLS, and only
// to the loopback host by name ("localhost" or "127.0.0.1", with any port):
// one for any other host fails before it connects, as does any other scheme,
// and so does a redirect from it to any other host, whatever its scheme. From
// an "https:" URL redirects go on to any host but never to plain HTTP, which
// WinHTTP does not follow. status is the final reply's status code (0 before
// one came); for 200 the body is streamed into file, created new (an existing
// file fails it), and created says whether this call created it. True when the
// request completed and, for 200, the whole body (as long as the reply
// announced, when it did) was written and flushed; a status other than 200 is
// true with that status.
bool httpsDownloadToFile(const char* url, const char* file, DWORD protocols, DWORD& status, bool& created);
