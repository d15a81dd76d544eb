#pragma once

#include "base/string/TextConverter.h"

// The string-converter services as EncodedStr's converter source: each
// borrow locks the first registered service that supports the encoding, as
// an enumeration of service type 'utf8' finds it. Installed by the
// framework's start; with no service manager there is no converter.
TextConverterSource& stringConverterServices();
