#pragma once

// The install helper's exit codes: its whole answer to whoever started it
// (the program waits for it and reads the code). The program itself adds 4
// when the helper could not be started.
enum HelperExitCode : int
{
    HelperDone = 0,
    // The command line matched no switch, "--set-system" with an empty path,
    // or "--apply-plugins" whose folders cannot be used.
    HelperBadRequest = 1,
    // The framework did not start, a registry change, a plug-in change or
    // the download failed.
    HelperFailed = 2,
    // A plug-in file is in use (applying plug-in changes only).
    HelperFileInUse = 3,
};
