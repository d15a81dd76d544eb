/*
 * Gives the capture a single built-in service object that writes notices and a sensitive-content
 * change to the debug output, plays no sound, has no windows and shows message boxes itself, plus
 * a switch that lets another implementation take its place. captureServices() answers the
 * installed object while one is set and the built-in one otherwise, so every call reaches
 * whichever is installed at that moment. The non-pure base methods answer neutral values: no
 * progress notice (id 0), no open menu, no settings file, the caller's default integer. The base
 * showNotification passes the notice on to the built-in object.
 */
#include "clipmon/CaptureServices.h"

#include "base/DebugOutput.h"
#include "base/string/EncodedStr.h"

#include <cstring>
#include <new>

namespace {

class BuiltInCaptureServices : public CaptureServices
{
public:
    void setSensitiveContentPresent(bool present) override
    {
        // Only the change from absent to present writes a line, so the same sensitive content
        // reported several times logs once.
        if (present && !m_sensitivePresent)
            writeDebugOutput("Quibo: sensitive content on the clipboard was kept out of the history");
        m_sensitivePresent = present;
    }

    void closeNotice(int) override {}

    void showNotification(const char* title, const char* text, int severity) override
    {
        // A null title or text prints as an empty string; the severity is printed as its number.
        writeDebugOutput(StringPrintf("%s (severity %d): %s", title != nullptr ? title : "", severity,
                                      text != nullptr ? text : "")
                             .getValueSafe());
    }

    void refreshTrayIcon() override {}

    // Sounds are the shell's: without it the capture stays silent.
    void playSoundFile(const char*) override {}
    void stopSoundPlayback() override {}

    HWND mainWindow() override { return nullptr; }
    HWND manageWindow() override { return nullptr; }

    int messageBox(HWND owner, const char* text, const char* caption, unsigned style) override
    {
        EncodedStr wideText(text);
        EncodedStr wideCaption(caption);
        // Both texts are converted to wide strings for MessageBoxW, with an empty wide string used
        // where none is available; the button MessageBoxW answers is passed back unchanged.
        return MessageBoxW(owner, wideText.wideOrDefault(L""), wideCaption.wideOrDefault(L""), style);
    }

    void saveHistorySilently() override {}
    void sweepTransientFolder() override {}

private:
    bool m_sensitivePresent = false;
};

BuiltInCaptureServices g_builtIn;
CaptureServices* g_installed = nullptr;

}

void CaptureServices::showNotification(const char* title, const char* text, int severity)
{
    g_builtIn.showNotification(title, text, severity);
}

int CaptureServices::showProgressNotice(const char*, const char*, int, ProgressCancel, void*)
{
    return 0;
}

void CaptureServices::updateProgressNotice(int, const char*, int) {}

void CaptureServices::clearProgressNoticeActions(int) {}

bool CaptureServices::menuOpen()
{
    return false;
}

const char* CaptureServices::historySettingsFile()
{
    return nullptr;
}

int CaptureServices::readSettingInt(const char*, const char*, int def)
{
    return def;
}

CaptureServices& captureServices()
{
    return g_installed != nullptr ? *g_installed : g_builtIn;
}

CaptureServices& builtInCaptureServices()
{
    return g_builtIn;
}

CaptureServices* setCaptureServices(CaptureServices* services)
{
    // Only the pointer is kept and nothing here deletes it, so the caller keeps ownership and must
    // keep the object alive while it is installed.
    CaptureServices* previous = g_installed;
    g_installed = services;
    return previous;
}
