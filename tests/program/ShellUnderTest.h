#pragma once

#include "clipui/ShellCaptureServices.h"
#include "startup/MonitorSettingsHistory.h"

class ClipboardUI;

// The host API object, ClipboardMonitor, the hidden main window and
// ClipboardUI of a portable program whose base folder the test set
// (g_portable, g_baseFolder), built as the start-up builds them: the
// settings and the history are loaded from the data folder. stop takes
// them down in the shutdown's order and puts the shell's globals back.
class ShellUnderTest
{
public:
    ~ShellUnderTest() { stop(); }

    void start();
    void stop();

    ClipboardUI* ui = nullptr;

private:
    ShellCaptureServices m_services;
    CaptureServices* m_previousServices = nullptr;
    MonitorSettingsHistory m_history;
    bool m_started = false;
};
