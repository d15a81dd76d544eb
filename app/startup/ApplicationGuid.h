#pragma once

#include <guiddef.h>

// Quibo's application GUID: the owner of every service factory the program
// registers, handed to the framework when it starts.
inline constexpr GUID kQuiboApplicationGuid = {0x6A6A3D51, 0x1D0E, 0x4C5E, {0x93, 0x32, 0x9E, 0x15, 0x13, 0xA9, 0xE9, 0x6A}};
