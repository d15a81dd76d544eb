#pragma once

// The program's version as the settings record it ("lastwhatsnew").
inline constexpr char kProgramVersionText[] = "2.0.0.1";
