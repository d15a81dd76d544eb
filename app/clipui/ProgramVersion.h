#pragma once

// The program's version as the settings record it ("lastwhatsnew"). The
// version resources of both programs (quibo.rc, quibo-install-helper.rc) and
// the manifest carry the same number.
inline constexpr char kProgramVersionText[] = "2.0.0.1";

// The processor architecture the program is built for, as the about box and
// the host's answer to plug-ins name it.
inline constexpr char kProgramArchitecture[] = "x64";
