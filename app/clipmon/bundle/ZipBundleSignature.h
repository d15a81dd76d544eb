#pragma once

// A file counts as a bundle when its first four bytes are the zip local-header
// signature 0x50 0x4B 0x03 0x04; anything else is read as an INI history
// file. A damaged file with the signature counts, and then fails to open.
bool isZipBundle(const char* path);
