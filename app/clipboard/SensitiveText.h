#pragma once

// Whether a copied text looks like a password, a key or an access token, so
// that the capture can keep it out of the history. A pure judgement: no
// state, no heap memory. Only the first 65536 bytes are examined, which bounds
// the cost on very large texts.
//
// length is the text's byte length; a negative length means up to the
// terminating zero. A null text or a length of 0 is not sensitive.
bool isSensitiveText(const char* text, int length);

inline constexpr int kSensitiveScanLimit = 65536;
