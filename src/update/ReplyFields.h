#pragma once

// The most fields of an update server reply; the last one keeps the rest.
inline constexpr int kMaxReplyFields = 10;

// Splits a one-line reply of ';'-separated fields in place: trailing CR,
// LF and blanks are cut off, each ';' before the tenth field becomes a NUL,
// and fields[i] points at field i + 1 (null past the last). Returns the
// number of fields; an empty text is one empty field.
int splitReplyFields(char* text, char* fields[kMaxReplyFields]);

// The fields of the product web host's plug-in lookup reply, by position:
// the newest build's version, its path below "/dist/", md5, sig, sha256,
// sig2, the minimum program version, the SDK version and the plug-in's file
// name on disk.
enum PluginLookupField : int
{
    kLookupVersion = 0,
    kLookupPath = 1,
    kLookupMd5 = 2,
    kLookupSig = 3,
    kLookupSha256 = 4,
    kLookupSig2 = 5,
    kLookupMinimumHost = 6,
    kLookupSdk = 7,
    kLookupFileName = 8,
    kLookupFieldCount = 9,
};
