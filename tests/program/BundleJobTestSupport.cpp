/*
 * Implements the bundle-job fixture: a recorder of the jobs' progress notices, static answers for
 * the Save and Load dialogs, and Win32 helpers for files, the clipboard and the message pump.
 * SetUp installs the recorder as capture services and answerHistoryDialog as the dialog, after
 * clearing the static dialog state. TearDown resets the dialog, the disk probe, the memory limit
 * and the import hook, so no test's override reaches the next test. exportTo and importFrom set
 * the dialog's answer, start a save or load through the monitor, and pump messages until the job
 * ends. finalText then reads the latest notice.
 */
#include "program/BundleJobTestSupport.h"

#include "api/application/api_application.h"
#include "base/MemBlock.h"
#include "clipmon/HistoryFileDialogs.h"
#include "clipmon/bundle/BundleJob.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Records "save" or "load". An empty answer returns false, which the program takes as Cancel.
bool answerHistoryDialog(HWND, HistoryFileDialogKind kind, String& path)
{
    BundleJobTest::dialogsShownFor().push_back(kind == HistoryFileDialogKind::Save ? "save" : "load");
    if (BundleJobTest::dialogAnswerFor().empty())
        return false;
    path = BundleJobTest::dialogAnswerFor().c_str();
    return true;
}

}

// Ids count up from nextId, which starts at 1000. A null title or text is stored as "".
int JobNoticeRecorder::showProgressNotice(const char* title, const char* text, int percent, ProgressCancel cancel,
                                          void* context)
{
    Notice notice;
    notice.id = nextId++;
    notice.title = title != nullptr ? title : "";
    notice.texts.push_back(text != nullptr ? text : "");
    notice.percents.push_back(percent);
    notice.hasCancel = cancel != nullptr;
    notice.cancel = cancel;
    notice.context = context;
    notices.push_back(notice);
    return notice.id;
}

// An unknown id is ignored. Each update appends to texts and percents, so the history of a notice
// is kept.
void JobNoticeRecorder::updateProgressNotice(int noticeId, const char* text, int percent)
{
    if (Notice* notice = find(noticeId)) {
        notice->texts.push_back(text != nullptr ? text : "");
        notice->percents.push_back(percent);
    }
}

void JobNoticeRecorder::clearProgressNoticeActions(int noticeId)
{
    if (Notice* notice = find(noticeId))
        notice->actionsCleared = true;
}

void JobNoticeRecorder::closeNotice(int noticeId)
{
    if (Notice* notice = find(noticeId))
        notice->closed = true;
}

// Only the step delay of the "debug" section is answered here. Every other key goes to the base
// services.
int JobNoticeRecorder::readSettingInt(const char* section, const char* key, int def)
{
    if (std::strcmp(section, "debug") == 0 && std::strcmp(key, "bundleStepDelayMs") == 0)
        return stepDelayMs;
    return ShellCaptureServices::readSettingInt(section, key, def);
}

// Linear search. A returned pointer stops being valid once a new notice makes notices grow.
JobNoticeRecorder::Notice* JobNoticeRecorder::find(int noticeId)
{
    for (Notice& notice : notices) {
        if (notice.id == noticeId)
            return &notice;
    }
    return nullptr;
}

// Acts only on the latest notice, and does nothing if there is none or it has no Cancel.
void JobNoticeRecorder::pressCancel()
{
    if (!notices.empty() && notices.back().cancel != nullptr)
        notices.back().cancel(notices.back().context);
}

// A function-local static, so answerHistoryDialog can reach it. It outlives each test, which is
// why SetUp clears it.
std::vector<std::string>& BundleJobTest::dialogsShownFor()
{
    static std::vector<std::string> shown;
    return shown;
}

std::string& BundleJobTest::dialogAnswerFor()
{
    static std::string answer;
    return answer;
}

// The base set-up runs first, so the history exists before the services and the dialog are
// installed.
void BundleJobTest::SetUp()
{
    HistoryTest::SetUp();
    setCaptureServices(&m_jobs);
    dialogsShownFor().clear();
    dialogAnswerFor().clear();
    setHistoryFileDialog(answerHistoryDialog);
}

void BundleJobTest::TearDown()
{
    HistoryTest::TearDown();
    setHistoryFileDialog(nullptr);
    setFreeDiskSpaceProbe(nullptr);
    setMemoryImportLimit(kDefaultMemoryImportLimit);
    setBundleImportHook(nullptr, nullptr);
}

void BundleJobTest::exportTo(const std::string& path)
{
    dialogAnswerFor() = path;
    m_monitor->saveHistory(true);
    EXPECT_TRUE(waitForJob());
}

void BundleJobTest::importFrom(const std::string& path)
{
    dialogAnswerFor() = path;
    m_monitor->loadHistory(true, nullptr, nullptr);
    EXPECT_TRUE(waitForJob());
}

bool BundleJobTest::waitForJob()
{
    // Waits up to 120 seconds and returns false if the job is still busy.
    return pumpJobsUntil([&] { return !m_monitor->jobBusy(); }, 120000);
}

std::string BundleJobTest::finalText()
{
    // Returns "<no notice>" when no job has shown one.
    return m_jobs.notices.empty() ? "<no notice>" : m_jobs.last().texts.back();
}

void BundleJobTest::listen(int stepDelayMs)
{
    m_jobs.stepDelayMs = stepDelayMs;
    // ASSERT_TRUE returns from listen on failure, so listening never starts. The 50 ms pump lets
    // the start settle.
    ASSERT_TRUE(clearClipboardContents());
    m_monitor->startListening();
    pumpJobsFor(50);
}

ClipboardEntry* BundleJobTest::addGeneric(const std::string& format, const std::string& bytes)
{
    return m_monitor->insertEntryOwned(
        new PersistedGenericClipboardEntry(format.c_str(), bytes.data(), static_cast<int>(bytes.size())), 0, false);
}

std::vector<std::string> BundleJobTest::describeHistory() const
{
    std::vector<std::string> out;
    for (int i = 0; i < m_monitor->entryCount(); ++i) {
        ClipboardEntry* entry = m_monitor->entryAt(i);
        MemBlock bytes;
        // An entry whose payload cannot be read still takes its place in the list.
        if (!entry->payloadBytes(bytes)) {
            out.push_back("<unavailable>");
            continue;
        }
        // Each line reads "<type code>:<payload bytes>".
        out.push_back(std::to_string(entry->typeCode()) + ":" +
                      std::string(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(bytes.getSize())));
    }
    return out;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The "\\*" pattern lists the folder's direct children. A missing folder yields an empty list,
    // and directories, including . and .., are skipped.
    HANDLE find = FindFirstFileW(toWide(folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(toUtf8(found.cFileName));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

bool openTheClipboard()
{
    // Another process may hold the clipboard, so the loop tries up to 200 times 10 ms apart, about
    // 2 seconds, pumping meanwhile.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        pumpJobsFor(10);
    }
    return false;
}

}

bool placeTextOnClipboard(const std::string& text)
{
    const std::wstring wide = toWide(text);
    // The size counts the terminating null: "ab" needs 3 wide characters, 6 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (memory == nullptr)
        return false;
    std::memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!openTheClipboard()) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    // After a successful SetClipboardData the system owns the memory, so it is freed only when
    // setting fails.
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!set)
        GlobalFree(memory);
    CloseClipboard();
    return set;
}

bool clearClipboardContents()
{
    if (!openTheClipboard())
        return false;
    const bool emptied = EmptyClipboard() != FALSE;
    CloseClipboard();
    return emptied;
}

bool pumpJobsUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    // The unsigned subtraction of GetTickCount values stays correct across wraparound. Sleep(2)
    // keeps the loop from spinning.
    while (!done() && GetTickCount() - start < ms) {
        if (KORRIN_API_APP != nullptr)
            KORRIN_API_APP->pumpMessage();
        Sleep(2);
    }
    // done() is checked once more, so a job that finished on the last pump counts.
    return done();
}

void pumpJobsFor(DWORD ms)
{
    // done() never holds, so the pump runs the full ms.
    pumpJobsUntil([] { return false; }, ms);
}
