/*
 * Tests KocLoader against test plug-ins built beside the test program. PluginFolder copies the
 * chosen .koc files into a scratch plugins64 folder and makes its base the current directory. The
 * loader is then built from that relative folder text. The plug-ins record their lifecycle stages
 * as events, which are read with takeTestPluginEvents. The tests check published services, the
 * order of stages across components, that faulty and rejected libraries are freed with or without
 * a logged error, and folder text handling.
 */
#include "api/FrameworkTestSupport.h"
#include "api/service/KocLoader.h"
#include "api/service/SvcEnum.h"
#include "base/SystemFolders.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestPluginEvents.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Service type the test plug-ins publish under, made from a four-character code.
const GUID kPluginServiceType = serviceTypeFromFourCC(makeFourCC("tplg"));

// The test plug-ins are built into "testplugins" beside the test program.
std::wstring builtPlugin(const char* name)
{
    return toWide(testProgramFolder() + "\\testplugins\\" + name + ".koc");
}

int indexOf(const std::vector<std::string>& events, const std::string& event)
{
    auto it = std::find(events.begin(), events.end(), event);
    // A missing event gives -1, so an EXPECT_LT with a missing event on the right fails.
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
}

// A base folder with a "plugins64" folder holding the chosen plug-ins, made
// the current directory for the life of the test.
class PluginFolder
{
public:
    explicit PluginFolder(std::vector<const char*> plugins, const std::wstring& subfolder = L"")
    {
        m_base = toWide(m_scratch.path());
        if (!subfolder.empty()) {
            m_base += L"\\" + subfolder;
            CreateDirectoryW(m_base.c_str(), nullptr);
        }
        const std::wstring folder = m_base + L"\\plugins64";
        CreateDirectoryW(folder.c_str(), nullptr);
        for (const char* name : plugins)
            CopyFileW(builtPlugin(name).c_str(), (folder + L"\\" + toWide(name) + L".koc").c_str(), FALSE);

        // The old directory is saved so the destructor can put it back.
        GetCurrentDirectoryW(MAX_PATH, m_previous);
        SetCurrentDirectoryW(m_base.c_str());
        String cwd;
        // m_cwd is read back through getCurrentDirectoryString rather than built from m_base, and
        // pathOf builds every expected path from it.
        getCurrentDirectoryString(cwd);
        m_cwd = cwd.getValueSafe();
        // Drops events left by earlier tests, so each test sees only its own.
        takeTestPluginEvents();
    }
    ~PluginFolder() { SetCurrentDirectoryW(m_previous); }

    // The path the loader gives a plug-in of this folder.
    std::string pathOf(const char* name) const { return m_cwd + "\\plugins64\\" + name + ".koc"; }
    const std::string& cwd() const { return m_cwd; }

private:
    ScratchFolder m_scratch;
    std::wstring m_base;
    std::string m_cwd;
    wchar_t m_previous[MAX_PATH] = {};
};

bool isLoaded(const std::string& path)
{
    // A path counts as loaded while the process has a module of that path.
    return GetModuleHandleW(toWide(path).c_str()) != nullptr;
}

using ComponentLoaderTest = FrameworkTest;

}

TEST_F(ComponentLoaderTest, ComponentsHearEachStageTogether)
{
    PluginFolder folder({"good_one", "good_two"});
    auto loader = std::make_unique<KocLoader>("plugins64", "*.koc", PluginAcceptPredicate());
    ASSERT_EQ(loader->containerCount(), 2);
    // The folder path is absolute and ends in one backslash.
    EXPECT_EQ(std::string(loader->folderPath()), folder.cwd() + "\\plugins64\\");

    // Both published their services into the service manager.
    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfType(kPluginServiceType), 2);
    std::vector<int> answers;
    SvcEnum services(kPluginServiceType);
    // Code 10 answers 1 from one plug-in and 2 from the other. Sorting removes any dependence on
    // enumeration order.
    while (void* service = services.getNext(0))
        answers.push_back(dispatchCall(static_cast<Dispatchable*>(service), 10, 0));
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));

    for (int i = 0; i < 2; ++i) {
        const koContainer* container = loader->containerAt(i);
        const GUID guid = container->componentGuid();
        EXPECT_TRUE(guid.Data1 == 1 || guid.Data1 == 2);
        EXPECT_TRUE(isLoaded(container->libraryPath()));
    }

    // Resetting the loader is what withdraws the services and frees both libraries.
    loader.reset();
    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfType(kPluginServiceType), 0);
    EXPECT_FALSE(isLoaded(folder.pathOf("good_one")));
    EXPECT_FALSE(isLoaded(folder.pathOf("good_two")));

    const std::vector<std::string> events = takeTestPluginEvents();
    for (const char* name : {"good_one", "good_two"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        // For each library, attach comes before init and init before publish, and unload comes
        // before detach.
        const int attach = indexOf(events, n + ":attach");
        const int init = indexOf(events, n + ":init");
        const int publish = indexOf(events, n + ":publish");
        ASSERT_GE(attach, 0);
        EXPECT_LT(attach, init);
        EXPECT_LT(init, publish);
        EXPECT_LT(indexOf(events, n + ":unload"), indexOf(events, n + ":detach"));
    }
    // Each stage reaches every component before the next stage starts for any.
    for (const char* a : {"good_one", "good_two"}) {
        for (const char* b : {"good_one", "good_two"}) {
            SCOPED_TRACE(std::string(a) + " before " + b);
            EXPECT_LT(indexOf(events, std::string(a) + ":publish"), indexOf(events, std::string(b) + ":loaded"));
            EXPECT_LT(indexOf(events, std::string(a) + ":loaded"), indexOf(events, std::string(b) + ":shutdown"));
            EXPECT_LT(indexOf(events, std::string(a) + ":shutdown"), indexOf(events, std::string(b) + ":unload"));
        }
    }
}

TEST_F(ComponentLoaderTest, FaultyLibrariesAreLoggedAndFreed)
{
    // Only good_one survives. Each of the other three fails at a different step and logs its own
    // error line.
    PluginFolder folder({"old_version", "no_init", "no_component", "good_one"});
    CapturedDebugOutput output;
    auto loader = std::make_unique<KocLoader>("plugins64", "*.koc", PluginAcceptPredicate());
    ASSERT_EQ(loader->containerCount(), 1);
    EXPECT_STREQ(loader->containerAt(0)->libraryPath(), folder.pathOf("good_one").c_str());

    // Each error line names the failure, followed by the full library path on its own line.
    EXPECT_TRUE(output.contains("CONSOLE (ERROR): KOC Failed To Load (version out of date):\n" + folder.pathOf("old_version") + "\n"));
    EXPECT_TRUE(output.contains("CONSOLE (ERROR): KOC Failed To Load (invalid KOC):\n" + folder.pathOf("no_init") + "\n"));
    EXPECT_TRUE(output.contains("CONSOLE (ERROR): KOC_getKoComponent Failed:\n" + folder.pathOf("no_component") + "\n"));
    for (const char* name : {"old_version", "no_init", "no_component"})
        EXPECT_FALSE(isLoaded(folder.pathOf(name))) << name;

    const std::vector<std::string> events = takeTestPluginEvents();
    // old_version is dropped before init, yet its detach still runs.
    EXPECT_EQ(indexOf(events, "old_version:init"), -1);
    EXPECT_GE(indexOf(events, "old_version:detach"), 0);
    EXPECT_EQ(indexOf(events, "no_component:publish"), -1);
    EXPECT_EQ(indexOf(events, "no_component:loaded"), -1);
    // A failed library hears nothing of the later stages.
    EXPECT_EQ(indexOf(events, "old_version:loaded"), -1);
}

TEST_F(ComponentLoaderTest, RejectedLibraryIsFreedWithoutALogLine)
{
    PluginFolder folder({"rejected", "good_one"});
    std::vector<std::string> asked;
    CapturedDebugOutput output;
    // The predicate gets each library's path and loaded module; returning false drops that
    // library.
    PluginAcceptPredicate accept = [&](const char* path, HMODULE module) {
        asked.push_back(path);
        EXPECT_NE(module, nullptr);
        return std::string(path).find("rejected") == std::string::npos;
    };
    auto loader = std::make_unique<KocLoader>("plugins64", "*.koc", accept);
    ASSERT_EQ(loader->containerCount(), 1);
    // Both libraries are offered to the predicate.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(isLoaded(folder.pathOf("rejected")));
    // A rejection is silent: no invalid-KOC line is written.
    EXPECT_FALSE(output.contains("CONSOLE (ERROR): KOC Failed To Load (invalid KOC):\n" + folder.pathOf("rejected") + "\n"));
    loader.reset();

    // Its entry point still ran for the load and the unload, and nothing else.
    const std::vector<std::string> events = takeTestPluginEvents();
    std::vector<std::string> rejected;
    for (const std::string& e : events) {
        // rfind from position 0 matches only at the start, so this is a prefix test.
        if (e.rfind("rejected:", 0) == 0)
            rejected.push_back(e);
    }
    EXPECT_EQ(rejected, (std::vector<std::string>{"rejected:attach", "rejected:detach"}));
}

TEST_F(ComponentLoaderTest, FolderTextMayCarrySeparatorsAndTheFolderMayBeEmpty)
{
    PluginFolder folder({});
    // Leading and trailing separators of either kind all give the same absolute folder path with
    // one trailing backslash.
    for (const char* text : {"plugins64", "\\plugins64\\", "/plugins64/", "plugins64\\"}) {
        SCOPED_TRACE(text);
        KocLoader loader(text, "*.koc", PluginAcceptPredicate());
        EXPECT_EQ(std::string(loader.folderPath()), folder.cwd() + "\\plugins64\\");
        EXPECT_EQ(loader.containerCount(), 0);
    }
    // An empty plugins64 folder loads nothing, so no event is recorded.
    EXPECT_TRUE(takeTestPluginEvents().empty());
}

TEST_F(ComponentLoaderTest, ProgramFolderOfMoreThan259BytesFindsItsPlugins)
{
    // 90 characters of three UTF-8 bytes each: far beyond 259 bytes, still
    // well within the 260 UTF-16 units Windows takes without a prefix.
    std::wstring longName(90, L'\u4E2D');
    // The plugins64 folder goes under a subfolder with this long name.
    PluginFolder folder({"good_one"}, longName);
    // Confirms that the UTF-8 path really exceeds 259 bytes before the load is tried.
    ASSERT_GT(folder.cwd().size(), 270u);
    KocLoader loader("plugins64", "*.koc", PluginAcceptPredicate());
    EXPECT_EQ(std::string(loader.folderPath()), folder.cwd() + "\\plugins64\\");
    ASSERT_EQ(loader.containerCount(), 1);
    EXPECT_STREQ(loader.containerAt(0)->libraryPath(), folder.pathOf("good_one").c_str());
}
