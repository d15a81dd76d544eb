/*
 * Starts and stops the whole program. run starts the framework, enters the base folder and reads
 * the switches and any install request. It then either hands over to a running instance, or builds
 * the singletons, runs the main loop and shuts down. startSingletons creates the global objects
 * and hooks services into the subsystems in a fixed order; shutDown unhooks and deletes them
 * roughly in reverse and clears each global after deleting it. The file-scope service objects have
 * static lifetime, so the hooks can point at them.
 */
#include "startup/Quibo.h"

#include "api/service/FrameworkStart.h"
#include "api/service/KocLoader.h"
#include "api/service/ServiceLookup.h"
#include "base/FileOperations.h"
#include "base/SystemFolders.h"
#include "cliphost/PluginDataFolder.h"
#include "cliphost/QuiboHostI.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/menus/ShellPluginMenus.h"
#include "cliphost/preview/PreviewWindows.h"
#include "cliphost/render/HostFacetEngine.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererRegistrySettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/EntryPreviewWindows.h"
#include "clipui/InstallRequestQueue.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/ManageWindowHost.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/PluginChangesAtStart.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/ProgramObjects.h"
#include "clipui/RestartApplication.h"
#include "clipui/ShellCaptureServices.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/Utf8SelfTest.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/hotkeyinput/SetHotkeyDialog.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "configsection/ConfigStore.h"
#include "dialogs/manage/ManageWindow.h"
#include "datafolder/LegacySettingsMigration.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "dialogs/config/ConfigDialog.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "hotkeys/HotkeyList.h"
#include "installrequest/InstallRequest.h"
#include "startup/ApplicationGuid.h"
#include "startup/CommandLineOptions.h"
#include "startup/InstanceHandOver.h"
#include "startup/MainLoop.h"
#include "startup/MonitorSettingsHistory.h"
#include "startup/PluginChangeFinish.h"
#include "startup/ShellNotificationLook.h"
#include "startup/StorageCallbacks.h"
#include "theme/CurrentTheme.h"
#include "update/PendingLists.h"
#include "wnd/caret/CaretMonitor.h"

#include <commctrl.h>
#include <objbase.h>

#include <new>

// The constructor sets it and the destructor clears it, so it is null outside the object's
// lifetime.
Quibo* g_quibo = nullptr;

namespace {

// These objects live for the whole process; startSingletons hands their addresses to the
// subsystems and shutDown takes them back.
ShellCaptureServices g_shellCaptureServices;
MonitorSettingsHistory g_monitorSettingsHistory;
HostFacetEngine g_hostFacetEngine;
RendererRegistrySettings g_rendererRegistrySettings;

// Registers the common controls, adding the link control class through InitCommonControlsEx.
void initCommonControls()
{
    InitCommonControls();
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LINK_CLASS};
    InitCommonControlsEx(&controls);
}

// The base folder from the program file, made the current directory.
bool enterBaseFolder()
{
    String programFile;
    if (!getModulePath(nullptr, programFile))
        return false;
    String baseFolder;
    int buildOutput = 0;
    // findBaseFolder also reports whether the program runs from a build output folder, which is
    // kept in g_baseIsBuildOutput.
    if (!findBaseFolder(programFile.getValue(), baseFolder, buildOutput))
        return false;
    g_baseIsBuildOutput = buildOutput;
    // The base folder becomes the current directory, so relative paths used later resolve against
    // it.
    setCurrentDirectoryUtf8(baseFolder.getValue());
    g_baseFolder = baseFolder;
    return true;
}

// Recovery of interrupted transactions runs first. If it fails, the changes are marked pending and
// the failure recorded, but the rest still runs.
void applyPendingPluginChanges(int restart)
{
    if (!recoverPluginTransactions()) {
        setPluginChangesPending(true);
        setPluginChangeFailure(PluginChangeRecoveryFailed,
                               "Quibo could not recover an interrupted plugin change. The changes are still queued.");
    }
    ensurePluginFolder(kPluginFolder);
    // If the plug-in folder is writable, removals are applied before installs. Otherwise only a
    // -restart start asks for elevation, and a normal start just marks the changes pending.
    if (isPluginFolderWritable(kPluginFolder)) {
        applyPendingPluginRemovals(kPluginFolder);
        applyPendingPluginInstalls(kPluginFolder);
    } else if (hasPendingPluginChanges()) {
        if (restart != 0)
            finishPluginChangesElevated();
        else
            setPluginChangesPending(true);
    }
}

}

Quibo::Quibo()
{
    g_quibo = this;
    // CoUninitialize runs in the destructor only if this call succeeded, since each successful
    // CoInitialize must be matched.
    m_comInitialised = SUCCEEDED(CoInitialize(nullptr));
}

Quibo::~Quibo()
{
    g_quibo = nullptr;
    if (m_comInitialised)
        CoUninitialize();
}

int Quibo::run(HINSTANCE instance, const char* commandLine)
{
    // Any result other than 1 means the framework did not start, so there is nothing to stop;
    // every later early return does stop it.
    if (startFrameworkApis(instance, kQuiboApplicationGuid, commandLine) != 1)
        return 0;
    initCommonControls();
    if (!enterBaseFolder()) {
        stopFrameworkApis();
        return 0;
    }

    // The portable switch goes into g_portable before any later step of the start runs.
    const CommandLineOptions options = readCommandLineOptions();
    g_portable = options.portable;
    if (options.noWebView2 != 0)
        setWebView2Enabled(0);
    InstallRequestId identifier = {};
    const int requestResult = parseCommandLineInstallRequest(identifier);
    // Result 2 is an invalid request and ends the start. Result 1 is a found request, which is
    // either handed to a running instance or queued by startSingletons.
    if (requestResult == 2) {
        showMessageBox(nullptr, "This plugin install request is invalid.", "Quibo", MB_ICONHAND);
        stopFrameworkApis();
        return 0;
    }
    if (options.utf8test != 0)
        runUtf8SelfTest();

    // With -restart, the previous instance gets up to kRestartWaitMs to exit before the search, so
    // the instance being replaced is not taken for a running one.
    if (options.restart != 0)
        waitForPreviousInstance(kRestartWaitMs);
    if (HWND running = findRunningInstance()) {
        handOverToRunningInstance(running, requestResult, identifier);
        stopFrameworkApis();
        return 0;
    }

    // The diagnostics object lives in this stack frame, so it is unset again before run returns.
    PayloadDiagnostics diagnostics;
    setPayloadDiagnostics(&diagnostics);
    startSingletons(options.restart, requestResult, identifier);
    runMainLoop();
    shutDown();
    setPayloadDiagnostics(nullptr);
    stopFrameworkApis();
    return 1;
}

void Quibo::startSingletons(int restart, int requestResult, const char* identifier)
{
    // The main window comes first, before the install request is queued and before the settings
    // paths are set.
    createMainWindow();
    if (requestResult == 1)
        queueInstallRequest(identifier);
    setCanonicalConfigPath(getSettingsFilePath(-1));
    // Legacy settings are migrated only on a non-portable start that has no settings file at index
    // 0.
    if (g_portable == 0 && !fileExists(getSettingsFilePath(0)))
        migrateLegacySettings();
    readWhatsNewState();

    // Every singleton is created with nothrow new, so any of them may be null, and later steps
    // check before using them.
    g_caretMonitor = new (std::nothrow) CaretMonitor();
    g_hostApi = new (std::nothrow) QuiboHostI();
    // A renamed plug-in's data folder moves under the host's data root.
    if (g_hostApi != nullptr)
        setPluginDataRootSource(pluginDataRoot);
    // Entries are shown through the renderer plug-ins from the first one
    // loaded, and the settings read below order and switch the renderers.
    setFacetEngine(&g_hostFacetEngine);
    setRendererSettingsOwner(&g_rendererRegistrySettings);
    installHotkeyInputServices();
    installPluginChangeQuestions();
    installConfigDialog();
    // Pending plug-in changes are applied before the loader below scans the plug-in folder, so the
    // loader sees the changed files.
    applyPendingPluginChanges(restart);

    // The loader takes the *.koc files of the plug-in folder, filtered through acceptPluginModule.
    g_componentLoader = new (std::nothrow) KocLoader(kPluginFolder, "*.koc", acceptPluginModule);
    disableReplacedPlugins();
    noteRetiredUpdatePlugin(kPluginFolder);
    rebuildRendererRegistry();

    installStorageCallbacks();
    setCaptureServices(&g_shellCaptureServices);
    g_clipboardMonitor = new (std::nothrow) ClipboardMonitor();
    setSettingsHistory(&g_monitorSettingsHistory);
    installShellNotificationLook();
    setMenuThemeSource(resolveCurrentTheme, popupVariantAt);
    setEntryPreviewWindows(&clipPreviewWindows());
    setPluginMenuHooks(&shellPluginMenus());
    installManageWindow();
    // The UI is created after the notification look, the preview windows and the manage window are
    // installed.
    m_ui = new (std::nothrow) ClipboardUI();
    if (g_hostApi != nullptr)
        g_hostApi->startHostedEntries();
    // Nothing is captured while the optimisation's dialog runs.
    if (m_ui != nullptr)
        m_ui->finishStart();
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->startListening();
    ingestInstallIni();
    // If the welcome update check does not start, the start-up notices are posted here instead.
    if (!startWelcomeUpdateCheck(m_ui))
        postStartupNotices(m_ui);
    // Passing -1 for both sizes asks Windows to trim the process's working set once start-up is
    // done.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// Undoes startSingletons. Timers stop first, then hooks are removed, then objects are deleted, and
// each global is set to null after its delete so later callers see null rather than a freed
// object.
void Quibo::shutDown()
{
    stopAppUpdateTimer();
    stopPluginUpdateTimer();
    if (m_ui != nullptr) {
        m_ui->stopAgeClearTimer();
        m_ui->stopSessionNotifications();
    }
    // With purgetypes on, entries of the types in purgetypesmask are cleared from the history
    // while the monitor still exists.
    if (g_settings.purgetypes != 0 && g_clipboardMonitor != nullptr)
        g_clipboardMonitor->clearEntriesOfTypes(static_cast<uint32_t>(g_settings.purgetypesmask));
    closePluginMenus();
    setPluginMenuHooks(nullptr);
    setManageWindowHost(nullptr);
    // Plug-ins hear of the exit while the UI and the host API object still exist.
    broadcastAppExit();
    if (m_ui != nullptr) {
        m_ui->stopPlaintextRestore();
        m_ui->resetPreview();
    }
    setEntryPreviewWindows(nullptr);
    if (g_hostApi != nullptr)
        g_hostApi->shutdown();

    // The monitor saves the history as it goes, through the services that
    // find it in its global.
    delete g_clipboardMonitor;
    g_clipboardMonitor = nullptr;
    delete g_caretMonitor;
    g_caretMonitor = nullptr;
    delete m_ui;
    m_ui = nullptr;
    removeShellNotificationLook();
    setMenuThemeSource(nullptr, nullptr);
    // Plug-ins may still hold hotkeys, some of them on the hook thread.
    shutdownHotkeys(hotkeyList());
    // The component loader is deleted after the hotkeys are shut down and before the host API
    // object.
    delete g_componentLoader;
    g_componentLoader = nullptr;
    setPluginDataRootSource(nullptr);
    delete g_hostApi;
    g_hostApi = nullptr;

    // The hooks that point at the static service objects are removed last.
    setSettingsHistory(nullptr);
    setCaptureServices(nullptr);
    removeStorageCallbacks();
    setRendererSettingsOwner(nullptr);
    setFacetEngine(nullptr);
}
