#include "base/IniFile.h"
#include "base/string/StringFunctions.h"
#include "clipmon/HistoryIndex.h"
#include "fixtures/ScratchFolder.h"
#include "support/Bench.h"

#include <string>
#include <vector>

// The settings side of the silent save: the history index written into a
// real settings file through the INI write batch by the index writer, with
// 1024 entries against 20. The entry folders it saves on the way are
// measured by the history benchmark.

namespace {

constexpr int kRuns = 9;
constexpr int kShellSettings = 80;
constexpr int kHotkeys = 12;

String folderName(int serial)
{
    return StringPrintf("CLIP-20240101-120000-%d", serial);
}

// After one new entry every entry moves one index down: each save writes
// every folder key anew.
void writeIndex(const IniFile& ini, int entries, int newest)
{
    std::vector<String> folderNames;
    for (int i = 0; i < entries; ++i)
        folderNames.push_back(folderName(newest - i));
    writeIndexKeys("quibo", ini.path(), folderNames);
}

// A settings file as a long-used Quibo has it: the shell's settings and the
// hotkeys beside the index.
void writeSettings(const IniFile& ini, int entries)
{
    ini.beginBatch();
    for (int i = 0; i < kShellSettings; ++i)
        ini.setInt("quibo", StringPrintf("setting%d", i).getValue(), i * 7);
    for (int i = 0; i < kHotkeys; ++i)
        ini.setString("hotkeys", StringPrintf("quibo.%d", i).getValue(), "65,3,0,0");
    writeIndex(ini, entries, entries);
    ini.endBatch();
}

// A settings file with an index of its own size, saved again at each call.
class IndexFile
{
public:
    explicit IndexFile(int entries) : m_path(m_scratch.file("quibo_bench.ini")), m_entries(entries), m_newest(entries)
    {
        writeSettings(IniFile(m_path.c_str()), entries);
    }

    double saveMilliseconds()
    {
        const IniFile ini(m_path.c_str());
        ++m_newest;
        return millisecondsOf([&] {
            ini.beginBatch();
            writeIndex(ini, m_entries, m_newest);
            ini.endBatch();
        });
    }

private:
    ScratchFolder m_scratch;
    std::string m_path;
    int m_entries;
    int m_newest;
};

}

int main()
{
    BenchFramework framework("settings_bench");
    if (!framework.started())
        return 1;
    IndexFile large(1024);
    IndexFile small(20);
    const BenchMedians save = medianMillisecondsInTurns(kRuns, [&] { return large.saveMilliseconds(); },
                                                        [&] { return small.saveMilliseconds(); });
    printFigure({"index save: the history index through the write batch into the settings file", "1024 entries",
                 save.subjectMs, "20 entries", save.baselineMs, 0});
    return 0;
}
