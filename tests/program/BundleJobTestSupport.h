#pragma once

#include "program/HistoryTestSupport.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Records the progress notices of the bundle jobs, and
// answers the step delay of the jobs' "debug" section as the test sets it.
class JobNoticeRecorder : public ShellCaptureServices
{
public:
    struct Notice
    {
        int id = 0;
        std::string title;
        std::vector<std::string> texts;
        std::vector<int> percents;
        bool hasCancel = false;
        bool actionsCleared = false;
        bool closed = false;
        ProgressCancel cancel = nullptr;
        void* context = nullptr;
    };

    int showProgressNotice(const char* title, const char* text, int percent, ProgressCancel cancel,
                           void* context) override;
    void updateProgressNotice(int noticeId, const char* text, int percent) override;
    void clearProgressNoticeActions(int noticeId) override;
    void closeNotice(int noticeId) override;
    int readSettingInt(const char* section, const char* key, int def) override;

    Notice* find(int noticeId);
    Notice& last() { return notices.back(); }
    // Presses Cancel of the latest notice.
    void pressCancel();

    std::vector<Notice> notices;
    int stepDelayMs = 0;
    int nextId = 1000;
};

// A history of its own (HistoryTest) whose Save and Load dialogs answer the
// path the test names, with the job notices recorded.
class BundleJobTest : public HistoryTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string bundlePath(const std::string& name) const { return m_scratch.file(name); }
    // Save and Load through the dialogs, and the wait for the job's end.
    void exportTo(const std::string& path);
    void importFrom(const std::string& path);
    bool waitForJob();
    // The last text of the latest job notice.
    std::string finalText();

    // Starts listening with the step delay given (the clipboard emptied
    // first, so that the start captures nothing).
    void listen(int stepDelayMs);

    // Entries of other types than text, and a description of an entry:
    // its type and its payload bytes.
    ClipboardEntry* addGeneric(const std::string& format, const std::string& bytes);
    std::vector<std::string> describeHistory() const;

public:
    // The dialogs asked for ("save" or "load") and the path they answer
    // ("" for Cancel).
    static std::vector<std::string>& dialogsShownFor();
    static std::string& dialogAnswerFor();

protected:
    JobNoticeRecorder m_jobs;
};

// Every file name directly in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);
// Puts text on the clipboard as another program would, pumping meanwhile.
bool placeTextOnClipboard(const std::string& text);
bool clearClipboardContents();

// The main loop's pump step, as the program runs it, until done() holds or
// ms pass (answering done()), or for ms.
bool pumpJobsUntil(const std::function<bool()>& done, DWORD ms);
void pumpJobsFor(DWORD ms);
