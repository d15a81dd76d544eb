#pragma once

// The user agent of the program's own fetches (update checks, downloads):
// the product web host tells its clients apart by it.
inline constexpr char kProgramUserAgent[] = "Mozilla/4.0 (compatible; Quibo/Win32)";
