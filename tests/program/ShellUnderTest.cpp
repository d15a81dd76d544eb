/*
 * Builds and tears down the shell's objects inside the test process. start sets the settings and
 * the config path first, then the host API, the storage callbacks, the capture services, the
 * monitor, the settings history, the main window and ClipboardUI. stop undoes these steps in
 * roughly reverse order and resets the globals.
 */
#include "program/ShellUnderTest.h"

#include "api/application/api_application.h"
#include "cliphost/QuiboHostI.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/ProgramObjects.h"
#include "configsection/ConfigStore.h"
#include "datafolder/SettingsFilePaths.h"
#include "startup/StorageCallbacks.h"

#include <gtest/gtest.h>

void ShellUnderTest::start()
{
    g_multiuser = 1;
    g_settings = MainSettings();
    setCanonicalConfigPath(getSettingsFilePath(-1));
    g_hostApi = new QuiboHostI();
    installStorageCallbacks();
    // The previous services are kept so that stop can restore them.
    m_previousServices = setCaptureServices(&m_services);
    g_clipboardMonitor = new ClipboardMonitor();
    setSettingsHistory(&m_history);
    // This is set before the assertion, which returns early on failure, so that stop still tears
    // down what was built.
    m_started = true;
    ASSERT_NE(createMainWindow(), nullptr);
    ui = new ClipboardUI();
}

void ShellUnderTest::stop()
{
    // The guard makes a second stop, such as the one from the destructor, do nothing.
    if (!m_started)
        return;
    m_started = false;
    delete ui;
    ui = nullptr;
    delete g_clipboardMonitor;
    g_clipboardMonitor = nullptr;
    // The window goes before its class is unregistered, since a class with live windows can't be
    // unregistered.
    DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
    UnregisterClassA(QUIBO_CLASS, KORRIN_API_APP->instanceHandle());
    setSettingsHistory(nullptr);
    setCaptureServices(m_previousServices);
    removeStorageCallbacks();
    delete g_hostApi;
    g_hostApi = nullptr;
    setCanonicalConfigPath(nullptr);
    captureSettings() = CaptureSettings();
    g_settings = MainSettings();
    g_multiuser = 1;
    g_menuDepth = 0;
    g_uiBusy = 0;
}
