#pragma once

// The notice of the program and the licences of the libraries built into
// it (zlib, minizip, LibTomCrypt, LibTomMath, cJSON, PCRE2), UTF-8 with line
// feeds.
const char* builtinLicensesText();
