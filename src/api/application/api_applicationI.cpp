/*
 * Implements the application object; each query answers from a field set at startup or from a
 * value computed on first use. The framework start builds it with the instance, sets the command
 * line and GUID, then calls completeStartup, which records the app directory and program folder.
 * The destructor clears the program folder again. The launch directory is read during static
 * initialisation, before WinMain runs. A quit request sets a flag that the main loop polls, either
 * at once or through a timer callback.
 */
#include "api/application/api_applicationI.h"

#include "api/application/ApplicationHook.h"
#include "api/application/UserDataDirectory.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"
#include "base/WideText.h"

#include <cstdlib>
#include <cstring>

namespace {

// The program's name and version texts are empty; the version string only
// gives the build number.
const char* const kAppName = "";
const char* const kVersionText = "";
// buildNumber reads only the text after the third comma, which gives 499 here.
const char* const kVersionString = "1, 0, 0, 499";

// Identifies the deferred quit to deferredCallbackFired; a callback with any other id does not
// quit.
constexpr int kDeferredQuit = 987;
constexpr int kDeferredQuitDelayMs = 100;

// The current directory as it was when the process started, before WinMain
// could change it. Static initialisation comes before the string-converter
// service, so it converts without it.
String launchDirectory()
{
    WideText current;
    return getCurrentDirectoryWide(current) ? current.utf8() : String();
}

// Filled before any program code runs, so a later change of the current directory does not change
// what startDirectory answers.
String g_startDirectoryAtLaunch = launchDirectory();

String g_programFolder;
String g_startDirectory;
bool g_startDirectoryCached = false;
String g_titleWithVersion;
// -1 marks the build number as not yet parsed.
int g_buildNumber = -1;
int g_startCount = 0;

}

const char* programFolder()
{
    return g_programFolder.getValueSafe();
}

void noteFrameworkStart()
{
    ++g_startCount;
}

// GetCurrentThread gives a pseudo-handle that means whichever thread uses it, so it is duplicated
// into a real handle of the constructing thread. If that fails, m_mainThread stays empty and
// mainThreadHandle answers null.
api_applicationI::api_applicationI(HINSTANCE instance) : m_instance(instance)
{
    HANDLE thread = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS))
        m_mainThread.reset(thread);
}

api_applicationI::~api_applicationI()
{
    g_programFolder = nullptr;
}

const char* api_applicationI::appName()
{
    return kAppName;
}

const char* api_applicationI::appTitleWithVersion()
{
    // Rebuilt on every call into one shared string, so an earlier returned pointer sees the latest
    // text.
    g_titleWithVersion = kAppName;
    if (kVersionText[0] != '\0' && kAppName[0] != '\0') {
        g_titleWithVersion.cat(" ");
        g_titleWithVersion.cat(kVersionText);
    }
    return g_titleWithVersion.getValueSafe();
}

int api_applicationI::buildNumber()
{
    if (g_buildNumber == -1) {
        const char* field = kVersionString;
        // Skips past three commas: "1, 0, 0, 499" leaves " 499", and atoi skips the leading space
        // to give 499. With fewer commas, field becomes null and the result is 0.
        for (int commas = 0; commas < 3 && field != nullptr; ++commas) {
            field = std::strchr(field, ',');
            if (field != nullptr)
                ++field;
        }
        g_buildNumber = field != nullptr ? std::atoi(field) : 0;
    }
    return g_buildNumber;
}

GUID api_applicationI::appGuid()
{
    return m_appGuid;
}

HANDLE api_applicationI::mainThreadHandle()
{
    if (!m_mainThread.isValid())
        return nullptr;
    HANDLE copy = nullptr;
    // Each call hands out a fresh duplicate, so the caller can close it without closing
    // m_mainThread.
    if (!DuplicateHandle(GetCurrentProcess(), m_mainThread.get(), GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

HINSTANCE api_applicationI::instanceHandle()
{
    return m_instance;
}

const char* api_applicationI::commandLine()
{
    return m_commandLine.getValueSafe();
}

void api_applicationI::requestQuit(int deferred)
{
    // A nonzero value arms a timer whose callback, deferredCallbackFired with kDeferredQuit, then
    // sets the flag.
    if (deferred == 0)
        m_quit = 1;
    else
        queueDeferredCallback(kDeferredQuit, 0, kDeferredQuitDelayMs);
}

int api_applicationI::deferredCallbackFired(int p1, int)
{
    if (p1 == kDeferredQuit)
        requestQuit(0);
    return 1;
}

void api_applicationI::cancelQuit()
{
    m_quit = 0;
}

void api_applicationI::runHookObjects()
{
    // A hook may remove itself or another while it runs: only those still
    // registered are called.
    PtrListSnapshot hooks(m_hooks);
    for (void* hook = hooks.current(); hook != nullptr; hook = hooks.next()) {
        if (m_hooks.indexOf(hook) >= 0)
            static_cast<ApplicationHook*>(hook)->runHook();
    }
}

void api_applicationI::addHookObject(void* object)
{
    m_hooks.addItem(object);
}

void api_applicationI::removeHookObject(void* object)
{
    m_hooks.removeFirst(object);
}

int api_applicationI::quitRequested()
{
    return m_quit;
}

const char* api_applicationI::appDirectory()
{
    return m_appDirectory.getValueSafe();
}

void api_applicationI::setAppDirectory(const char* directory)
{
    m_appDirectory = directory;
}

const char* api_applicationI::userDataDirectory()
{
    // Computed once; a later setAppDirectory does not change the answer.
    if (!m_userDataDirectoryKnown) {
        m_userDataDirectory = findUserDataDirectory(appDirectory(), appName());
        m_userDataDirectoryKnown = true;
    }
    return m_userDataDirectory.getValueSafe();
}

const char* api_applicationI::startDirectory()
{
    if (!g_startDirectoryCached) {
        // Trimmed on first use, not at static initialisation.
        g_startDirectory = pathWithoutTrailingSeparator(g_startDirectoryAtLaunch.getValue());
        g_startDirectoryCached = true;
    }
    return g_startDirectory.getValueSafe();
}

int api_applicationI::initCount()
{
    return g_startCount;
}

int api_applicationI::pumpMessage()
{
    MSG msg;
    // PM_NOREMOVE only looks, so GetMessageA is reached only when a message is waiting; with an
    // empty queue the step answers 1 at once.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return 1;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0)
        return 0;
    // -1: nothing was taken, so there is nothing to hand on.
    if (got == -1)
        return 1;
    // A message that belongs to a registered dialog is handled by IsDialogMessageA, which
    // translates and dispatches it itself, so the two calls below are skipped.
    for (int i = 0; i < m_dialogs.getNumItems(); ++i) {
        if (IsDialogMessageA(m_dialogs[i], &msg))
            return 1;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 1;
}

void api_applicationI::registerDialogWindow(HWND dialog)
{
    m_dialogs.addItem(dialog);
}

void api_applicationI::unregisterDialogWindow(HWND dialog)
{
    m_dialogs.removeItem(dialog);
}

void api_applicationI::pushValue(intptr_t value)
{
    // Each value is stored as sizeof(intptr_t) raw bytes; popValue and topValue use the same
    // width.
    m_values.push(&value, sizeof(value));
}

void api_applicationI::popValue()
{
    m_values.pop(nullptr, sizeof(intptr_t));
}

intptr_t api_applicationI::topValue()
{
    const void* top = m_values.top(sizeof(intptr_t));
    // When the stack gives no top, the value reads as 0.
    if (top == nullptr)
        return 0;
    intptr_t value = 0;
    std::memcpy(&value, top, sizeof(value));
    return value;
}

void api_applicationI::setCommandLine(const char* commandLine)
{
    m_commandLine = commandLine;
}

void api_applicationI::setAppGuid(const GUID& guid)
{
    m_appGuid = guid;
}

void api_applicationI::completeStartup()
{
    String path;
    getModulePath(m_instance, path);

    // "C:\App\korrin.exe" is cut at its last backslash to "C:\App". A path without one leaves the
    // app directory empty, and programFolder then answers "/".
    const int cut = path.findLastChar('\\');
    if (cut >= 0)
        path.setN(path.getValue(), static_cast<size_t>(cut));
    else
        path = nullptr;

    m_appDirectory = path;
    g_programFolder = path.isEmpty() ? String("/") : path;
}
