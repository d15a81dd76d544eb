#include "support/Bench.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "configsection/ConfigStore.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageWindow.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageClass.h"
#include "entries/storage/StorageProviders.h"
#include "entries/view/ResidentViewState.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/manage/FullHistory.h"
#include "search/SearchWorker.h"
#include "search/TextMatch.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The Search & Manage window over a full history (1024 entries, 64 of them
// texts of 1 to 8 MiB, in memory): how long the UI thread stays away from
// its messages while the window opens, searches plain and regular
// expression text and follows quick keystrokes, against the same probe with
// the window idle; and the time until the last match is listed against the
// search worker alone on the same texts.
//
// A thread posts a probe message every 20 ms to a window of the UI thread,
// which notes when each is handled; the figure is the longest gap between
// two handled probes. The UI thread runs a message loop as the window's
// modal loop does.

namespace {

constexpr UINT kProbeMessage = WM_APP + 0x7B;
constexpr DWORD kProbeIntervalMs = 20;
constexpr DWORD kIdleMs = 2000;
constexpr DWORD kKeystrokeMs = 40;
constexpr DWORD kPhaseTimeoutMs = 120000;
constexpr double kGapGoalMs = 100;

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The probe's window and its record of the longest gap.
struct Probe
{
    HWND window = nullptr;
    Clock::time_point last;
    double longestGapMs = 0;
    bool counting = false;

    void reset()
    {
        last = Clock::now();
        longestGapMs = 0;
        counting = true;
    }
};
Probe g_probe;

LRESULT CALLBACK probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage) {
        const Clock::time_point now = Clock::now();
        if (g_probe.counting)
            g_probe.longestGapMs = std::max(g_probe.longestGapMs, msBetween(g_probe.last, now));
        g_probe.last = now;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the UI thread's loop until done holds; false on the time-out.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (msBetween(start, Clock::now()) > timeoutMs)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void pumpFor(DWORD ms)
{
    const Clock::time_point start = Clock::now();
    pumpUntil([&] { return msBetween(start, Clock::now()) >= ms; }, ms + 1000);
}

class ProbeThread
{
public:
    explicit ProbeThread(HWND target)
        : m_thread([this, target] {
              while (!m_stop) {
                  PostMessageW(target, kProbeMessage, 0, 0);
                  Sleep(kProbeIntervalMs);
              }
          })
    {
    }
    ~ProbeThread()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The worker alone: a job over every entry's kept text and every long
// text in full, timed until its last report.
class DoneReports : public SearchReportSink
{
public:
    void report(std::unique_ptr<SearchReport> record) override
    {
        if (!record->done)
            return;
        const std::lock_guard<std::mutex> guard(m_lock);
        m_done = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_done; });
        m_done = false;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
};

double workerAloneMs(ClipboardMonitor& monitor, const char* pattern, int flags)
{
    auto job = std::make_unique<SearchJob>();
    job->generation = 1;
    job->pattern = pattern;
    job->flags = flags;
    for (int i = 0; i < monitor.entryCount(); ++i) {
        ClipboardEntry* entry = monitor.entryAt(i);
        const std::shared_ptr<ResidentViewState> view = entry->viewState;
        job->viewTexts.push_back({static_cast<uint64_t>(i), view && view->viewText ? view->viewText : entry->text});
        if (entry->isLargePayload())
            job->fullTexts.push_back({static_cast<uint64_t>(i), entry->text});
    }
    DoneReports reports;
    SearchWorker worker(reports);
    const Clock::time_point start = Clock::now();
    worker.submit(std::move(job));
    reports.wait();
    return msBetween(start, Clock::now());
}

// One phase of the window: its longest probe gap, and how long it took.
struct Phase
{
    double longestGapMs = 0;
    double elapsedMs = 0;
};

Phase measure(const std::function<void()>& start, const std::function<bool()>& done)
{
    g_probe.reset();
    const Clock::time_point begin = Clock::now();
    start();
    if (!pumpUntil(done, kPhaseTimeoutMs))
        std::printf("    (the phase did not end within %lu ms)\n", kPhaseTimeoutMs);
    const double elapsed = msBetween(begin, Clock::now());
    // The probe after the end closes the last gap.
    pumpFor(2 * kProbeIntervalMs);
    g_probe.counting = false;
    return Phase{g_probe.longestGapMs, elapsed};
}

void printGap(const char* name, const Phase& phase, const Phase& idle)
{
    BenchFigure figure;
    figure.name = name;
    figure.subject = "longest probe gap";
    figure.subjectMs = phase.longestGapMs;
    figure.baseline = "longest probe gap, window idle";
    figure.baselineMs = idle.longestGapMs;
    printFigure(figure);
    std::printf("    %-34s %12s   (goal at most %.0f ms: %s)\n", "longest gap", "",
                kGapGoalMs, phase.longestGapMs <= kGapGoalMs ? "met" : "NOT MET");
}

void setSearch(HWND window, const wchar_t* text)
{
    SetWindowTextW(GetDlgItem(window, IDC_MANAGE_SEARCH), text);
}

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    BenchFramework framework("manage_bench");
    if (!framework.started())
        return 1;
    setStorageModeProvider([] { return static_cast<int>(StorageMode::Memory); });
    // The window saves its placement into the settings file as it closes.
    const ScratchFolder folder;
    setCanonicalConfigPath(folder.file("quibo.ini").c_str());

    WNDCLASSW probeClass{};
    probeClass.lpfnWndProc = probeProc;
    probeClass.hInstance = GetModuleHandleW(nullptr);
    probeClass.lpszClassName = L"QuiboManageBenchProbe";
    RegisterClassW(&probeClass);
    g_probe.window = CreateWindowExW(0, probeClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     probeClass.hInstance, nullptr);

    auto monitor = std::make_unique<ClipboardMonitor>();
    fillFullHistory(*monitor);
    g_clipboardMonitor = monitor.get();
    std::printf("Search & Manage window over %d entries (64 texts of 1 to 8 MiB)\n", monitor->entryCount());

    {
        ProbeThread probes(g_probe.window);
        // The first opening of a run also loads what the window's controls
        // need once (the common controls' classes and themes, fonts).
        HWND window = createManageWindow(nullptr, ManageMode::Manage);
        pumpUntil([] { return manageSearchIdle(); }, kPhaseTimeoutMs);
        DestroyWindow(window);
        pumpFor(50);

        // The same window over an empty history: what the window costs
        // by itself under this display.
        double emptyOpeningMs = 0;
        {
            ClipboardMonitor empty;
            g_clipboardMonitor = &empty;
            const Clock::time_point start = Clock::now();
            HWND emptyWindow = createManageWindow(nullptr, ManageMode::Manage);
            emptyOpeningMs = msBetween(start, Clock::now());
            DestroyWindow(emptyWindow);
            g_clipboardMonitor = monitor.get();
        }
        const Phase opening = measure([&] { window = createManageWindow(nullptr, ManageMode::Manage); },
                                      [] { return manageSearchIdle(); });
        const Phase idle =
            measure([] {}, [start = Clock::now()] { return msBetween(start, Clock::now()) >= kIdleMs; });
        if (window == nullptr) {
            std::printf("the window did not open\n");
            return 1;
        }
        BenchFigure open;
        open.name = "\nopening the window until its list is filled";
        open.subject = "1024 entries";
        open.subjectMs = opening.elapsedMs;
        open.baseline = "an empty history";
        open.baselineMs = emptyOpeningMs;
        printFigure(open);
        printGap("opening the window", opening, idle);

        const Phase plain = measure([&] { setSearch(window, L"needle"); }, [] { return manageSearchIdle(); });
        printGap("searching plain text \"needle\"", plain, idle);
        const Phase regex = measure(
            [&] {
                SendMessageW(GetDlgItem(GetDlgItem(window, IDC_MANAGE_SEARCH), IDC_MANAGE_REGEX), BM_CLICK, 0, 0);
                setSearch(window, L"Needle10[0-9]+");
            },
            [] { return manageSearchIdle(); });
        printGap("searching the regular expression \"Needle10[0-9]+\"", regex, idle);
        SendMessageW(GetDlgItem(GetDlgItem(window, IDC_MANAGE_SEARCH), IDC_MANAGE_REGEX), BM_CLICK, 0, 0);

        const std::wstring typed = L"Needle1008";
        const Phase keys = measure(
            [&] {
                for (size_t length = 1; length <= typed.size(); ++length) {
                    setSearch(window, typed.substr(0, length).c_str());
                    pumpFor(kKeystrokeMs);
                }
            },
            [] { return manageSearchIdle(); });
        printGap("quick keystrokes (one every 40 ms)", keys, idle);

        // The time until the last match is listed, against the worker alone.
        setSearch(window, L"");
        pumpUntil([] { return manageSearchIdle(); }, kPhaseTimeoutMs);
        const Phase plainAgain = measure([&] { setSearch(window, L"needle"); }, [] { return manageSearchIdle(); });
        BenchFigure listed;
        listed.name = "\nthe last match of \"needle\" listed";
        listed.subject = "window, quick and background pass";
        listed.subjectMs = plainAgain.elapsedMs;
        listed.baseline = "the search worker alone";
        listed.baselineMs = workerAloneMs(*monitor, "needle", 0);
        printFigure(listed);
        DestroyWindow(window);
        pumpFor(50);
    }
    g_clipboardMonitor = nullptr;
    monitor.reset();
    setStorageModeProvider(nullptr);
    setCanonicalConfigPath(nullptr);
    return 0;
}
