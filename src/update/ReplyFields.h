#pragma once

// The most fields of an update server reply; the last one keeps the rest.
inline constexpr int kMaxReplyFields = 10;

// Splits a one-line reply of ';'-separated fields in place: trailing CR,
// LF and blanks are cut off, each ';' before the tenth field becomes a NUL,
// and fields[i] points at field i + 1 (null past the last). Returns the
// number of fields; an empty text is one empty field.
int splitReplyFields(char* text, char* fields[kMaxReplyFields]);
