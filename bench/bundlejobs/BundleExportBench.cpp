/*
 * Builds a seeded history of 1024 entries, a share of them full-HD bitmaps and the rest prose of 1
 * to 256 KiB, in a scratch portable data folder, and saves it. It then times the real bundle
 * export job against deflating the same members with zlib, in turns, and prints the medians. main
 * installs the capture services, storage root and mode providers and the portable and multiuser
 * globals before the monitor exists. It puts them back only after the monitor's scope ends, so the
 * monitor is destroyed while they still point at the scratch folder.
 */
#include "api/application/api_application.h"
#include "api/timer/TimerClient.h"
#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/MemBlock.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "clipui/ShellCaptureServices.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/BundleMembers.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/ScratchFolder.h"
#include "startup/MainLoop.h"
#include "support/Bench.h"

#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The export of a large history into a bundle, through the real job on the
// monitor's timer and the program's main loop, against zlib alone deflating
// the same member bytes in memory (default level, raw deflate as in a zip
// member). The figure is raw time : export time; the job's own work around
// the deflating (the entries' members, the archive, the file) should cost
// little beside it.

namespace {

constexpr int kEntries = 1024;
constexpr int kBitmaps = 24;
constexpr int kBitmapWidth = 1920;
constexpr int kBitmapHeight = 1080;
constexpr int kRuns = 3;
// With goalIsMinimum set in main, the raw-to-export figure is expected to reach at least this; raw
// 800 ms against export 1000 ms gives 0.80 and just meets it.
constexpr double kGoal = 0.80;

std::string g_root;

const char* benchRoot()
{
    // The pointer stays valid only while g_root is not reassigned, and main sets g_root once
    // before the provider is installed.
    return g_root.c_str();
}

int permanentStorage()
{
    return StorageMode::Permanent;
}

// Words of seeded prose, so that deflate meets text as people copy it.
std::string seededText(std::mt19937& random, size_t bytes)
{
    static const char* const kWords[] = {"clipboard", "history", "entry", "the", "of", "and", "a", "to", "window",
                                         "paste", "copy", "bundle", "folder", "quick", "brown", "fox", "jumps",
                                         "over", "lazy", "dog", "settings", "value", "return", "function", "while",
                                         "table", "select", "from", "where", "order", "by", "42", "2024", "id"};
    // The distribution's bounds are inclusive, so the upper bound is the last index of kWords.
    std::uniform_int_distribution<size_t> word(0, sizeof(kWords) / sizeof(kWords[0]) - 1);
    std::string text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += kWords[word(random)];
        // About one word in eleven ends a sentence with a CRLF, as copied text has line breaks.
        text += random() % 11 == 0 ? ".\r\n" : " ";
    }
    // The loop overshoots by up to one word and separator, so resize trims the text to exactly the
    // requested length.
    text.resize(bytes);
    return text;
}

// A screenshot-like picture: flat areas, gradients and some noise.
std::vector<uint32_t> seededPixels(std::mt19937& random)
{
    // 1920 x 1080 = 2,073,600 pixels, about 7.9 MiB per picture at 4 bytes each.
    std::vector<uint32_t> pixels(static_cast<size_t>(kBitmapWidth) * kBitmapHeight);
    const uint32_t base = random() & 0xFFFFFF;
    for (int y = 0; y < kBitmapHeight; ++y) {
        for (int x = 0; x < kBitmapWidth; ++x) {
            uint32_t value = base;
            // Rows 120 to 239, 480 to 599 and so on get a horizontal and vertical gradient with
            // low-bit noise. In other rows, columns 400 to 599 and 1200 to 1399 are full noise,
            // and everything else is the flat base colour.
            if ((y / 120) % 3 == 1)
                value = ((x * 255 / kBitmapWidth) << 16) | ((y * 255 / kBitmapHeight) << 8) | (random() & 0x0F);
            else if ((x / 200) % 4 == 2)
                value = random() & 0xFFFFFF;
            // Alpha is always forced opaque, so only the colour bits vary.
            pixels[static_cast<size_t>(y) * kBitmapWidth + x] = 0xFF000000u | value;
        }
    }
    return pixels;
}

// Ends the main loop once the job has ended.
class JobEndWatch : public TimerClientDI
{
public:
    // Timer 1 polls every 50 ms, so the measured export can run up to about one tick past the
    // job's real end.
    explicit JobEndWatch(ClipboardMonitor& monitor) : m_monitor(monitor) { setClientTimer(1, 50); }
    ~JobEndWatch() override { killClientTimer(1); }
    void onTimer(int id) override
    {
        if (id == 1 && !m_monitor.jobBusy()) {
            killClientTimer(1);
            // Ending the main loop makes runMainLoop return inside the timed lambda.
            PostQuitMessage(0);
        }
    }

private:
    ClipboardMonitor& m_monitor;
};

double exportMilliseconds(ClipboardMonitor& monitor, const std::string& path)
{
    // An earlier run's file is removed first, so the fileExists check below reflects only this
    // export.
    fileDelete(path.c_str());
    const double ms = millisecondsOf([&] {
        monitor.startBundleExport(path.c_str());
        // The watch is constructed after the job starts and destroyed after the loop returns,
        // which kills its timer.
        JobEndWatch watch(monitor);
        runMainLoop();
    });
    if (!fileExists(path.c_str()))
        std::fprintf(stderr, "the export wrote no bundle\n");
    return ms;
}

// zlib alone on the members of every entry; only the deflating is timed.
double rawDeflateMilliseconds(ClipboardMonitor& monitor)
{
    double total = 0;
    std::vector<unsigned char> out;
    for (int i = 0; i < monitor.entryCount(); ++i) {
        std::vector<BundleMember> members;
        // Entries whose members cannot be collected add nothing to the baseline.
        if (!collectBundleMembers(*monitor.entryAt(i), members))
            continue;
        for (const BundleMember& member : members) {
            total += millisecondsOf([&] {
                z_stream stream{};
                // Negative window bits give a raw deflate stream without a zlib header or trailer;
                // memLevel 8 is zlib's default.
                deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
                // deflateBound sizes the output so that a single Z_FINISH call can finish the
                // whole member.
                out.resize(deflateBound(&stream, static_cast<uLong>(member.size)));
                // The const_cast is needed only because zlib's next_in is not const.
                stream.next_in = static_cast<Bytef*>(const_cast<void*>(member.data()));
                stream.avail_in = static_cast<uInt>(member.size);
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                deflate(&stream, Z_FINISH);
                deflateEnd(&stream);
            });
        }
    }
    return total;
}

}

int main()
{
    BenchFramework framework("bundlejobs_bench");
    if (!framework.started())
        return 1;
    ScratchFolder folder;
    g_root = folder.path() + "\\Current History\\";
    createDirectoryTree(g_root.c_str());
    g_portable = 1;
    g_baseFolder = folder.path().c_str();
    g_multiuser = 2;
    captureSettings() = CaptureSettings();
    captureSettings().historySize = kEntries;
    ShellCaptureServices services;
    // The previous services are kept so they can be put back at the end.
    CaptureServices* previous = setCaptureServices(&services);
    setStorageRootProvider(benchRoot);
    setStorageModeProvider(permanentStorage);

    {
        ClipboardMonitor monitor;
        g_clipboardMonitor = &monitor;
        // A fixed seed makes every run build the same history.
        std::mt19937 random(20241215);
        std::uniform_int_distribution<size_t> textSize(1024, 256 * 1024);
        uint64_t bytes = 0;
        for (int i = 0; i < kEntries; ++i) {
            ClipboardEntry* entry = nullptr;
            // With integer division 1024 / 24 is 42, so index 7 and every 42nd index after it
            // become bitmaps.
            if (i % (kEntries / kBitmaps) == 7) {
                const std::vector<uint32_t> pixels = seededPixels(random);
                entry = new PersistedClipboardBitmapEntry(kBitmapWidth, kBitmapHeight, pixels.data());
                bytes += pixels.size() * 4;
            } else {
                const std::string text = seededText(random, textSize(random));
                entry = new ClipboardEntry(text.c_str());
                bytes += text.size();
            }
            monitor.insertEntryOwned(entry, 0, true);
        }
        // Writes the entries to the folder before timing, so the export reads a saved history.
        monitor.saveHistory(false);
        std::printf("A history of %d entries (%d bitmaps of %dx%d), %.1f MiB of payloads on disk\n",
                    monitor.entryCount(), kBitmaps, kBitmapWidth, kBitmapHeight, bytes / 1048576.0);

        const std::string path = folder.file("bench.qbh");
        // The raw deflate comes first as the figure's subject and the export second as its
        // baseline.
        const BenchMedians medians = medianMillisecondsInTurns(
            kRuns, [&] { return rawDeflateMilliseconds(monitor); }, [&] { return exportMilliseconds(monitor, path); });
        BenchFigure figure;
        figure.name = "Export of the history into a bundle against zlib alone";
        figure.subject = "raw deflate of the members";
        figure.subjectMs = medians.subjectMs;
        figure.baseline = "export job through the main loop";
        figure.baselineMs = medians.baselineMs;
        figure.goal = kGoal;
        figure.goalIsMinimum = true;
        printFigure(figure);
        // Cleared before the monitor goes out of scope, so the global never points at a destroyed
        // monitor.
        g_clipboardMonitor = nullptr;
    }

    setStorageRootProvider(nullptr);
    setStorageModeProvider(nullptr);
    setCaptureServices(previous);
    g_multiuser = 1;
    g_portable = 0;
    g_baseFolder = nullptr;
    return 0;
}
