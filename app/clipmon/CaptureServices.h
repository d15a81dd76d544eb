#pragma once

#include "entries/content/ContentRequest.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

// Everything the capture and the history call that other parts of the
// program provide: the shell's notices, tray icon, sound, main window and
// Search & Manage window, and the history index and folder clean-up (the
// plug-in host's facet sessions come through CaptureFacetSessions). Until those parts exist, the built-in
// implementation does the least a user can live with (a notice goes to the
// debug output, there is no tray icon to refresh); each part installs its
// own when it is built, and tests install a recording one. UI thread only.
class CaptureServices
{
public:
    virtual ~CaptureServices() = default;

    // Notices: whether sensitive content is on the clipboard now (the shell
    // shows or closes its notice), and closing a notice by id.
    virtual void setSensitiveContentPresent(bool present) = 0;
    virtual void closeNotice(int noticeId) = 0;

    // A notice with a title, a text and a severity (1 information, 3
    // error). Passed on to the built-in notice, which goes to the debug
    // output, unless overridden.
    virtual void showNotification(const char* title, const char* text, int severity);

    // The progress notice of a long job (the history's bundle jobs): a
    // title, a text, a percent (negative: indeterminate) and a Cancel action
    // that calls cancel(context). Answers the notice's id, 0 when none is
    // shown. An update sets the text and the percent; clearing the actions
    // takes the Cancel away once the job has ended. closeNotice closes it.
    // The built-in ones show nothing.
    using ProgressCancel = void (*)(void* context);
    virtual int showProgressNotice(const char* title, const char* text, int percent, ProgressCancel cancel,
                                   void* context);
    virtual void updateProgressNotice(int noticeId, const char* text, int percent);
    virtual void clearProgressNoticeActions(int noticeId);

    // The tray icon shows the current entry in its tip.
    virtual void refreshTrayIcon() = 0;

    // Plays a sound file once, asynchronously, the default sound allowed (a
    // bare file name is one of the program folder). The built-in services
    // play nothing.
    virtual void playSoundFile(const char* file) = 0;
    virtual void stopSoundPlayback() = 0;

    // The hidden main window (owner of the history's message boxes) and the
    // Search & Manage window; null while they do not exist.
    virtual HWND mainWindow() = 0;
    virtual HWND manageWindow() = 0;
    // A popup menu or modal dialog of the shell is being tracked. The
    // built-in answer is no.
    virtual bool menuOpen();
    // A modal message box; the button chosen (IDOK, IDCANCEL, ...).
    virtual int messageBox(HWND owner, const char* text, const char* caption, unsigned style) = 0;

    // The history index written without asking (permanent storage mode),
    // and the session-only folder of the storage root emptied.
    virtual void saveHistorySilently() = 0;
    virtual void sweepTransientFolder() = 0;

    // The settings file whose main section holds the history index (the
    // shell's routed settings file). The built-in answer is null: without
    // the shell there is no settings file, and the index is neither read
    // nor written.
    virtual const char* historySettingsFile();
    // An integer of the settings file that the shell does not publish in
    // CaptureSettings (section "debug"). The built-in answer is def.
    virtual int readSettingInt(const char* section, const char* key, int def);
};

CaptureServices& captureServices();
// The built-in implementation, to which installed services may pass on the
// calls they do not handle themselves.
CaptureServices& builtInCaptureServices();
// Installs the services every later call reaches; null puts the built-in
// ones back. Returns the services installed before (null for the built-in).
CaptureServices* setCaptureServices(CaptureServices* services);
