/*
 * Drives whole runs of the program as a separate process and checks what they leave behind. Each
 * test gets a fresh copy of the program from ProgramTest, starts it portable, and acts on it only
 * from outside: clipboard writes from a child routine, window and thread messages, and INI values
 * written before the start. It then posts the quit message and checks the exit code, the shared
 * and per-user settings files, and the entry folders on disk. RunningProgramTest supplies the
 * start and end steps every test repeats. The storage scanners find entry folders by their MAIN
 * file, which the tests poll on while the program saves in the background.
 */
#include "program/HistoryTestSupport.h"
#include "program/QuiboProcess.h"

#include "base/string/String.h"
#include "cliphost/render/RendererLabCodes.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/InstanceWireValues.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Limits, in milliseconds, for a start to show its main window and for a run to end after it has
// been told to quit; waitUntil polls up to these limits.
constexpr DWORD kStartMs = 30000;
constexpr DWORD kEndMs = 30000;

// Another program that puts text on the clipboard and stays a moment, as
// the owner of what it wrote.
TEST_CHILD_ROUTINE(PutTextOnClipboard)
{
    // A message-only window gives the clipboard an owner; it is never shown and lives only as long
    // as this routine.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (window == nullptr)
        return 2;
    // Only one process can hold the clipboard at a time, and the program under test may be reading
    // it, so opening is retried up to 100 times 20 ms apart, about two seconds in all, before the
    // routine gives up with 3.
    bool opened = false;
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
        opened = OpenClipboard(window) != FALSE;
        if (!opened)
            Sleep(20);
    }
    if (!opened)
        return 3;
    // Emptying makes this window the owner of the clipboard; with no argument the routine writes
    // nothing more and leaves the clipboard empty.
    EmptyClipboard();
    if (!args.empty()) {
        const std::wstring text = toWide(args[0]);
        // The size counts the terminating null: a 5-character text takes 6 wide characters, 12
        // bytes. After SetClipboardData the memory belongs to the system and is not freed here.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
    // Staying a second keeps the owner alive while the program reacts to the clipboard change and
    // reads the text.
    Sleep(1000);
    DestroyWindow(window);
    return 0;
}

// Writes text to the clipboard from another process and fails the test unless that routine
// finished with code 0; 2 means no window and 3 means the clipboard never opened.
void putTextOnClipboard(const std::string& text)
{
    const ChildRun run = runChildRoutine("PutTextOnClipboard", {text});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u);
}

// Clears the clipboard from another process; tests call it before a start whose entry count must
// not grow from text left on the clipboard by an earlier test.
void emptyClipboard()
{
    const ChildRun run = runChildRoutine("PutTextOnClipboard", {});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u);
}

// Reference-taking wrapper used by the polls below; false while the file can't be read.
bool readFile(const std::string& path, std::string& bytes)
{
    return readTestFile(path, &bytes);
}

// The entry folder of the storage root whose MAIN file holds the text.
std::string entryFolderHolding(const std::string& root, const std::string& text)
{
    // For each CLIP-* folder only the first MAIN.* file found is read, and the match is a
    // substring search over its raw bytes. A folder without one, or whose file can't be read yet,
    // is skipped. The empty result means no folder matches yet, and callers poll until it changes.
    for (const std::string& folder : folderNames(root, "CLIP-*")) {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(toWide(root + "\\" + folder + "\\MAIN.*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        FindClose(find);
        std::string bytes;
        if (readFile(root + "\\" + folder + "\\" + toUtf8(found.cFileName), bytes) && bytes.find(text) != std::string::npos)
            return folder;
    }
    return "";
}

// True once any CLIP-* folder below root has a MAIN file; only the names are looked up and no file
// is opened, so it also works for folders whose files the program holds.
bool hasMainFile(const std::string& root)
{
    for (const std::string& folder : folderNames(root, "CLIP-*")) {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(toWide(root + "\\" + folder + "\\MAIN.*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            FindClose(find);
            return true;
        }
    }
    return false;
}

// The helpers add expectations rather than assertions and don't stop the test, so each caller
// still checks the returned window with ASSERT_NE before using it.
class RunningProgramTest : public ProgramTest
{
protected:
    // Starts a portable run and waits for its main window.
    HWND startPortable(QuiboProcess& process, const std::string& extra = "")
    {
        // Every run is portable ("-p"); extra is appended directly, so it must begin with its own
        // space.
        EXPECT_TRUE(process.start("-p" + extra));
        HWND window = process.waitForMainWindow(portableTitle(), kStartMs);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Posts the message to the main window and waits for the process to end. The exit code starts
    // at 12345, so a timed-out wait that writes no code can't pass as the expected 1.
    DWORD quitAndWait(QuiboProcess& process, HWND window, UINT message = kQuitMessage)
    {
        PostMessageW(window, message, 0, 0);
        DWORD exitCode = 12345;
        EXPECT_TRUE(process.waitForExit(kEndMs, &exitCode));
        return exitCode;
    }
};

}

TEST_F(RunningProgramTest, PortableRunHasTheHiddenMainWindowWithItsFolderInTheTitle)
{
    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_EQ(toUtf8(className), "QUIBO_CLASS");
    EXPECT_FALSE(IsWindowVisible(window));
    // An installed copy of the same program file is another instance.
    EXPECT_EQ(FindWindowW(L"QUIBO_CLASS", L"QUIBO_MAIN"), nullptr);
    // A normal end returns 1; 0 is the code of a start that hands over to an instance already
    // running, as the tests below show.
    EXPECT_EQ(quitAndWait(quibo, window), 1u);
}

TEST_F(RunningProgramTest, ProgramInABuildOutputFolderKeepsItsDataInTheParent)
{
    const std::string output = m_scratch.file("release64");
    ASSERT_TRUE(makeFolder(output));
    // Moving the program into a folder named release64 makes it keep its settings and history one
    // level up, in the scratch root, and nothing of its history appears beside the program.
    ASSERT_TRUE(MoveFileW(toWide(programFile()).c_str(), toWide(output + "\\quibo.exe").c_str()));
    QuiboProcess quibo(output + "\\quibo.exe");
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(quitAndWait(quibo, window), 1u);
    EXPECT_TRUE(testFileExists(perUserFile()));
    EXPECT_TRUE(folderExists(historyRoot()));
    EXPECT_FALSE(folderExists(output + "\\Current History"));
}

TEST_F(RunningProgramTest, AFolderNameBeyondTheCodePageStillMarksTheRunningInstance)
{
    // A folder name with non-ASCII UTF-8 characters; the title passed to waitForMainWindow must
    // carry the name unchanged.
    const std::string folder = m_scratch.file("Zw\xc3\xb6lf \xd0\x9a\xd0\xb2\xd0\xb8\xd0\xb1\xd0\xbe \xe2\x98\x85");
    ASSERT_TRUE(makeFolder(folder));
    ASSERT_TRUE(MoveFileW(toWide(programFile()).c_str(), toWide(folder + "\\quibo.exe").c_str()));
    QuiboProcess first(folder + "\\quibo.exe");
    ASSERT_TRUE(first.start("-p"));
    // A portable run's title names its folder after "P:", so the second start must recognise this
    // window despite the name.
    HWND window = first.waitForMainWindow("QUIBO_MAIN [P:" + folder + "]", kStartMs);
    ASSERT_NE(window, nullptr);

    QuiboProcess second(folder + "\\quibo.exe");
    ASSERT_TRUE(second.start("-p"));
    DWORD exitCode = 12345;
    ASSERT_TRUE(second.waitForExit(kEndMs, &exitCode));
    // Exit code 0 and the first instance still running show that the second start found it and
    // ended instead of running beside it.
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(first.running());
    EXPECT_EQ(quitAndWait(first, window), 1u);
}

TEST_F(RunningProgramTest, SecondStartHandsOverToTheRunningInstanceAndEndsWithZero)
{
    QuiboProcess first(programFile());
    HWND window = startPortable(first);
    ASSERT_NE(window, nullptr);
    // The running instance answers WM_USER by opening its configuration,
    // which commits the settings file again.
    ASSERT_TRUE(waitUntil([&] { return testFileExists(perUserFile()); }, kStartMs));
    // The start-up may still be writing the file (its deferred history save),
    // so the delete is retried while the file is busy.
    ASSERT_TRUE(waitUntil([&] { return DeleteFileW(toWide(perUserFile()).c_str()) != FALSE; }, kStartMs));

    // With the settings file deleted, only the first instance's commit can bring it back, so its
    // reappearance with the settings proves the hand-over reached that instance.
    QuiboProcess second(programFile());
    ASSERT_TRUE(second.start("-p"));
    DWORD exitCode = 12345;
    ASSERT_TRUE(second.waitForExit(kEndMs, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(first.running());
    // The running instance shows its configuration dialog; the settings are
    // committed once it closes.
    DWORD firstProcess = 0;
    GetWindowThreadProcessId(window, &firstProcess);
    HWND dialog = nullptr;
    // FindWindowExW with a null parent walks the top-level windows one after another, so
    // configuration dialogs of other processes with the same title are passed over until one of
    // the first process is visible.
    ASSERT_TRUE(waitUntil(
        [&] {
            dialog = nullptr;
            while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", L"Quibo - Configuration")) != nullptr) {
                DWORD owner = 0;
                GetWindowThreadProcessId(dialog, &owner);
                if (owner == firstProcess && IsWindowVisible(dialog))
                    return true;
            }
            return false;
        },
        kStartMs));
    // Posting IDCANCEL as a button click closes the dialog without the test blocking on its modal
    // loop.
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0));
    // Only a commit writes the settings themselves; a history save writes
    // the index alone.
    EXPECT_TRUE(waitUntil([&] { return iniString(perUserFile(), "quibo", "historysize") == "20"; }, kStartMs));
    EXPECT_EQ(quitAndWait(first, window), 1u);
}

TEST_F(RunningProgramTest, CloseOrQuitEndsTheRunInOrderWithExitCodeOne)
{
    // WM_CLOSE and the program's own quit message must each give the same orderly end and the same
    // files.
    for (UINT message : {static_cast<UINT>(WM_CLOSE), kQuitMessage}) {
        SCOPED_TRACE(message);
        QuiboProcess quibo(programFile());
        HWND window = startPortable(quibo);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(quitAndWait(quibo, window, message), 1u);
        // The shutdown saved the settings and the index; the shared file
        // holds only the routing.
        EXPECT_EQ(iniString(perUserFile(), "quibo", "schemaversion"), "3");
        EXPECT_EQ(iniString(sharedFile(), "quibo", "multiuser"), "2");
        EXPECT_EQ(iniString(sharedFile(), "quibo", "storagemode"), "<absent>");
    }
}

TEST_F(RunningProgramTest, QuitMessageOfTheThreadEndsTheRunLikeTheQuitFlag)
{
    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    // WM_QUIT posted to the thread never reaches a window procedure, only the message loop, yet
    // the run must still save its settings and end with 1.
    ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0));
    DWORD exitCode = 12345;
    ASSERT_TRUE(quibo.waitForExit(kEndMs, &exitCode));
    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(iniString(perUserFile(), "quibo", "schemaversion"), "3");
}

TEST_F(RunningProgramTest, PurgeOnExitRemovesTheEntriesOfTheChosenTypes)
{
    // The purge is switched on with type mask 1, and the test expects a text entry to be removed
    // at the end, so that mask covers captured text.
    ASSERT_TRUE(writeIniString(sharedFile(), "quibo", "multiuser", "2"));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "purgetypes", "1"));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "purgetypesmask", "1"));
    // GetTickCount makes the text unique, so a folder left by an earlier run can't match it.
    const std::string text = "Quibo purged " + std::to_string(GetTickCount());
    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    putTextOnClipboard(text);
    // Waiting until the entry is on disk before quitting gives the purge at the end an entry to
    // remove; the index then lists none.
    ASSERT_TRUE(waitUntil([&] { return !entryFolderHolding(historyRoot(), text).empty(); }, kStartMs));
    EXPECT_EQ(quitAndWait(quibo, window), 1u);
    EXPECT_EQ(entryFolderHolding(historyRoot(), text), "");
    EXPECT_EQ(iniString(perUserFile(), "quibo", "entries"), "0");
}

TEST_F(RunningProgramTest, APluginThatKeepsItsSnapshotOpenOrThrowsAtTheCloseDoesNotHoldUpTheEnd)
{
    // Both plug-ins are copied under the one name keeper.koc and write the same log, so the copy
    // overwrites the previous round's file and the log is deleted before each start.
    for (const char* plugin : {"snapshot_keeper.koc", "throwing_keeper.koc"}) {
        SCOPED_TRACE(plugin);
        const std::string plugins = m_scratch.file("plugins64");
        ASSERT_TRUE(makeFolder(plugins));
        ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\testplugins\\" + plugin).c_str(),
                              toWide(plugins + "\\keeper.koc").c_str(), FALSE));
        const std::string log = plugins + "\\snapshot_keeper.txt";
        DeleteFileW(toWide(log).c_str());
        QuiboProcess quibo(programFile());
        HWND window = startPortable(quibo);
        ASSERT_NE(window, nullptr);
        putTextOnClipboard("Quibo kept " + std::to_string(GetTickCount()));
        std::string text;
        ASSERT_TRUE(
            waitUntil([&] { return readFile(log, text) && text.find("content") != std::string::npos; }, kStartMs));
        // Until the end the plug-in has only been asked for one snapshot and its content; the log
        // adds one entry per call.
        EXPECT_EQ(text, "snapshot 0;content 0;");
        // The host withdraws what the plug-in kept before the history goes,
        // so the history's check that no snapshot is left open holds (a
        // failed check would stop the end at its message box). Exceptions
        // the plug-in lets out of the calls at the end (the exit broadcast,
        // the close, the loader's shutdown and unload) cost the rest of the
        // shutdown nothing: each later step still reaches the plug-in, and
        // the program ends with its normal code.
        EXPECT_EQ(quitAndWait(quibo, window), 1u);
        ASSERT_TRUE(readFile(log, text));
        EXPECT_EQ(text, "snapshot 0;content 0;app exit;closing 0;shut down;unloaded;");
    }
}

TEST_F(RunningProgramTest, ARendererPluginLabelsCapturedTextAndTheRendererSettingsSurviveTheRun)
{
    const std::string plugins = m_scratch.file("plugins64");
    ASSERT_TRUE(makeFolder(plugins));
    ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\testplugins\\renderer_lab.koc").c_str(),
                          toWide(plugins + "\\renderer_lab.koc").c_str(), FALSE));
    // The lab offers one renderer labelling every text, while the variable
    // is set (the program inherits it).
    ASSERT_TRUE(SetEnvironmentVariableA(kLabLabelVariable, "Lab label"));
    // Clears the variable when the test leaves, even through a failed ASSERT, so later tests start
    // the program without the lab's renderer.
    struct VariableReset
    {
        ~VariableReset() { SetEnvironmentVariableA(kLabLabelVariable, nullptr); }
    } reset;
    // The lab renderer's id in braces; META holds its 36 inner characters with the braces
    // URL-encoded as %7B and %7D.
    const std::string labeller = StringFromGuid(kLabLabellerGuid).getValue();
    // Ids no plug-in offers; the saved order and disabled lists must keep them although nothing
    // uses them.
    const std::string unoffered = "{B0000001-0000-0000-0000-000000000001}";
    const std::string otherUnoffered = "{B0000002-0000-0000-0000-000000000002}";
    const std::string text = "{6E1ECAB7-374D-4B31-9173-0E51B37F033F}";
    const std::string bitmap = "{4EA6CB44-3930-46D5-8E51-4B7E14933033}";
    ASSERT_TRUE(writeIniString(sharedFile(), "quibo", "multiuser", "2"));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "facet_renderer_order", unoffered + ";" + bitmap + ";" + text));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "facet_renderer_disabled", otherUnoffered + ";" + unoffered));

    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    const std::string copied = "Quibo labelled " + std::to_string(GetTickCount());
    putTextOnClipboard(copied);
    std::string folder;
    ASSERT_TRUE(waitUntil([&] { return !(folder = entryFolderHolding(historyRoot(), copied)).empty(); }, kStartMs));
    // The save writes META after MAIN, and moves it into place whole.
    std::string meta;
    ASSERT_TRUE(waitUntil([&] { return readFile(historyRoot() + "\\" + folder + "\\META", meta); }, kStartMs));
    // Each check prints the whole META text when it fails.
    EXPECT_NE(meta.find("rendererrowrenderer=%7B" + labeller.substr(1, 36) + "%7D\n"), std::string::npos) << meta;
    EXPECT_NE(meta.find("rendererrowprobe=1\n"), std::string::npos) << meta;
    EXPECT_NE(meta.find("rendererrowsourcename=CF_UNICODETEXT\n"), std::string::npos) << meta;
    EXPECT_EQ(quitAndWait(quibo, window), 1u);

    // The renderer nobody offers keeps its place; the lab's renderer joined
    // the order before Text, which followed it in default order.
    EXPECT_EQ(iniString(perUserFile(), "quibo", "facet_renderer_order"),
              unoffered + ";" + bitmap + ";" + labeller + ";" + text);
    // The disabled list comes back with its two ids in the other order, unoffered first, so the
    // run rewrites the list rather than copying the saved text.
    EXPECT_EQ(iniString(perUserFile(), "quibo", "facet_renderer_disabled"), unoffered + ";" + otherUnoffered);
    // The version key appears only after the run; the test did not write it before the start.
    EXPECT_EQ(iniString(perUserFile(), "quibo", "facet_renderer_order_version"), "1");
}

TEST_F(RunningProgramTest, APluginsPublishedHostedEntriesComeBackWithTheirLabelsAfterARestart)
{
    const std::string plugins = m_scratch.file("plugins64");
    ASSERT_TRUE(makeFolder(plugins));
    ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\testplugins\\hosted_publisher.koc").c_str(),
                          toWide(plugins + "\\hosted_publisher.koc").c_str(), FALSE));
    ASSERT_TRUE(writeIniString(sharedFile(), "quibo", "multiuser", "2"));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "storagemode", "0"));
    const std::string log = plugins + "\\hosted_publisher.txt";
    // Plug-in data of this portable run sits in PluginsData beside the program, with one folder
    // per plug-in.
    const std::string hosted = m_scratch.file("PluginsData") + "\\hosted_publisher\\HostedEntries";
    std::string text;
    {
        QuiboProcess quibo(programFile());
        HWND window = startPortable(quibo);
        ASSERT_NE(window, nullptr);
        putTextOnClipboard("Quibo hosted " + std::to_string(GetTickCount()));
        ASSERT_TRUE(waitUntil([&] { return readFile(log, text) && text.find("publish ") != std::string::npos; },
                              kStartMs));
        // The first run finds nothing published (a count of 0 and an empty list) and publishes
        // once.
        EXPECT_EQ(text, "published 0:;publish 1;");
        EXPECT_EQ(quitAndWait(quibo, window), 1u);
    }
    // The collection holds one generation folder and a PUBLISHED record naming the module and its
    // URL-encoded key.
    const std::vector<std::string> collections = folderNames(hosted, "*");
    ASSERT_EQ(collections.size(), 1u);
    const std::string collection = hosted + "\\" + collections[0];
    std::string published;
    ASSERT_TRUE(readFile(collection + "\\PUBLISHED", published));
    EXPECT_EQ(published.rfind("version=1\nmodule=hosted_publisher\nkey=Reading%20list\npublished=", 0), 0u)
        << published;
    const std::vector<std::string> generations = folderNames(collection, "*");
    ASSERT_EQ(generations.size(), 1u);
    // What an interrupted run leaves: a temporary record and a generation
    // nobody published; the next start removes both.
    ASSERT_TRUE(writeTestFile(collection + "\\PUBLISHED.tmp.1.0", "version=1\n"));
    ASSERT_TRUE(makeFolder(collection + "\\20000101-000000"));

    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    putTextOnClipboard("Quibo hosted again " + std::to_string(GetTickCount()));
    ASSERT_TRUE(waitUntil([&] { return readFile(log, text) && text.find("published 2") != std::string::npos; },
                          kStartMs));
    // The restart's log line lists the labels it read back from what the first run published.
    EXPECT_EQ(text, "published 0:;publish 1;published 2:alpha link|beta link;");
    // The generation list equals the first run's, so the unpublished folder is gone and the
    // published one kept.
    EXPECT_EQ(folderNames(collection, "*"), generations);
    EXPECT_FALSE(testFileExists(collection + "\\PUBLISHED.tmp.1.0"));
    EXPECT_EQ(quitAndWait(quibo, window), 1u);
}

TEST_F(RunningProgramTest, RestartWaitsForThePreviousInstanceToEnd)
{
    QuiboProcess previous(programFile());
    HWND previousWindow = startPortable(previous);
    ASSERT_NE(previousWindow, nullptr);

    QuiboProcess restarted(programFile());
    // A start with -restart must wait for the running instance: after 1.5 s it is still running,
    // and the zero-timeout look finds no main window of its own.
    ASSERT_TRUE(restarted.start("-p -restart"));
    Sleep(1500);
    EXPECT_TRUE(restarted.running());
    EXPECT_EQ(restarted.waitForMainWindow(portableTitle(), 0), nullptr);

    EXPECT_EQ(quitAndWait(previous, previousWindow), 1u);
    // Only after the previous instance has ended does the restarted run show its main window.
    HWND window = restarted.waitForMainWindow(portableTitle(), kStartMs);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(quitAndWait(restarted, window), 1u);
}

TEST_F(RunningProgramTest, CopiedTextBecomesAPermanentEntryThatSurvivesARestart)
{
    const std::string root = historyRoot();
    const std::string text = "Quibo end-to-end " + std::to_string(GetTickCount());
    std::string folder;
    {
        QuiboProcess quibo(programFile());
        HWND window = startPortable(quibo);
        ASSERT_NE(window, nullptr);
        putTextOnClipboard(text);
        // The poll keeps the folder name it found, which the index must list as entry0_dir after
        // the end.
        ASSERT_TRUE(waitUntil([&] { return !(folder = entryFolderHolding(root, text)).empty(); }, kStartMs));
        EXPECT_EQ(quitAndWait(quibo, window), 1u);
    }
    EXPECT_EQ(iniString(perUserFile(), "quibo", "schemaversion"), "3");
    EXPECT_EQ(iniString(perUserFile(), "quibo", "entry0_dir"), folder);
    const std::string entries = iniString(perUserFile(), "quibo", "entries");

    // A folder the index does not list, as a crash before the index was
    // written leaves one, is taken over at the next start.
    const std::string unlisted = "CLIP-20200101-000000";
    ASSERT_TRUE(makeFolder(root + "\\" + unlisted));
    for (const std::string& file : filesBelow(root + "\\" + folder))
        ASSERT_TRUE(CopyFileW(toWide(root + "\\" + folder + "\\" + file).c_str(),
                              toWide(root + "\\" + unlisted + "\\" + file).c_str(), FALSE));
    // Clearing the clipboard keeps the restart from capturing the old text as one more entry,
    // which would spoil the expected count of entries + 1.
    emptyClipboard();

    QuiboProcess restarted(programFile());
    HWND window = startPortable(restarted);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(quitAndWait(restarted, window), 1u);
    EXPECT_EQ(iniString(perUserFile(), "quibo", "entries"), std::to_string(std::stoi(entries) + 1));
    std::vector<std::string> listed;
    // Slots 0 to the old count, entries + 1 of them, are read; both the old folder and the adopted
    // one must be among them.
    for (int i = 0; i <= std::stoi(entries); ++i)
        listed.push_back(iniString(perUserFile(), "quibo", "entry" + std::to_string(i) + "_dir"));
    EXPECT_NE(std::find(listed.begin(), listed.end(), folder), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), unlisted), listed.end());
    EXPECT_NE(entryFolderHolding(root, text), "");
}

TEST_F(RunningProgramTest, SessionAndMemoryModesLeaveNoHistoryOnDisk)
{
    // In both storage modes nothing may stay on disk after the end; mode 1 still creates files
    // below Transient while it runs.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(writeIniString(sharedFile(), "quibo", "multiuser", "2"));
        ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "storagemode", std::to_string(mode)));
        const std::string text = "Quibo mode " + std::to_string(mode) + " " + std::to_string(GetTickCount());
        QuiboProcess quibo(programFile());
        HWND window = startPortable(quibo);
        ASSERT_NE(window, nullptr);
        putTextOnClipboard(text);
        // A session-only folder's files are held by the program, so only
        // their names are seen from outside.
        if (mode == 1) {
            EXPECT_TRUE(waitUntil([&] { return hasMainFile(historyRoot() + "\\Transient"); }, kStartMs));
        }
        // No permanent CLIP- folder directly under the history root holds the text in either mode.
        EXPECT_EQ(entryFolderHolding(historyRoot(), text), "");
        EXPECT_EQ(quitAndWait(quibo, window), 1u);

        // The history root is empty after the end, Transient included, while the per-user file
        // keeps the mode it was given.
        EXPECT_TRUE(filesBelow(historyRoot()).empty());
        EXPECT_EQ(iniString(perUserFile(), "quibo", "entry0_dir"), "<absent>");
        EXPECT_EQ(iniString(perUserFile(), "quibo", "storagemode"), std::to_string(mode));
    }
}

TEST_F(RunningProgramTest, AnOlderSharedSettingsFileMovesIntoThePerUserFileWithItsHistory)
{
    // An older version's single settings file: the history index of that
    // time in its main section, hotkeys beside it.
    const std::string shared = "[quibo]\r\nmultiuser=0\r\nhistorysize=33\r\nentries=1\r\n"
                               "entry0=text of an older version\r\nentry0_type=0\r\n"
                               "[hotkeys]\r\nTovik.1=65,2,0,0\r\n";
    ASSERT_TRUE(writeTestFile(sharedFile(), shared));
    emptyClipboard();

    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(quitAndWait(quibo, window), 1u);

    // The move leaves only the routing in the shared file, and puts the history size, the hotkeys
    // and a version-3 index in the per-user file. The inline entry becomes a folder holding its
    // text, and the old file is kept as .pre-v3.bak.
    EXPECT_EQ(iniString(sharedFile(), "quibo", "multiuser"), "2");
    EXPECT_EQ(iniString(sharedFile(), "quibo", "historysize"), "<absent>");
    EXPECT_EQ(iniString(perUserFile(), "quibo", "historysize"), "33");
    EXPECT_EQ(iniString(perUserFile(), "hotkeys", "Tovik.1"), "65,2,0,0");
    EXPECT_EQ(iniString(perUserFile(), "quibo", "schemaversion"), "3");
    EXPECT_EQ(iniString(perUserFile(), "quibo", "entries"), "1");
    EXPECT_EQ(iniString(perUserFile(), "quibo", "entry0"), "<absent>");
    const std::string folder = iniString(perUserFile(), "quibo", "entry0_dir");
    EXPECT_NE(folder, "<absent>");
    EXPECT_EQ(entryFolderHolding(historyRoot(), "text of an older version"), folder);
    EXPECT_TRUE(testFileExists(sharedFile() + ".pre-v3.bak"));
}

TEST_F(RunningProgramTest, AStartUpNoticeAppearsAsANotificationPopup)
{
    // A damaged entry folder the index does not list: the start deletes it
    // and says so. In screen-reader mode the popup carries its text.
    ASSERT_TRUE(writeIniString(sharedFile(), "quibo", "multiuser", "2"));
    // notif_screenreader=1 makes the popup's window text the whole notice; with entries=0 the
    // index lists no folder at all.
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "notif_screenreader", "1"));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "schemaversion", "3"));
    ASSERT_TRUE(writeIniString(perUserFile(), "quibo", "entries", "0"));
    ASSERT_TRUE(makeFolder(historyRoot()));
    ASSERT_TRUE(makeFolder(historyRoot() + "\\CLIP-20200101-000001"));
    // The folder has META but no MAIN file, which is the damage the start reports.
    ASSERT_TRUE(writeTestFile(historyRoot() + "\\CLIP-20200101-000001\\META", "no main file"));
    QuiboProcess quibo(programFile());
    HWND window = startPortable(quibo);
    ASSERT_NE(window, nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HWND popup = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // FindWindowW returns only the first window of the class, so the poll waits until that
            // one belongs to this process and is visible.
            popup = FindWindowW(L"QUIBO_NOTIFY_CLASS", nullptr);
            DWORD owner = 0;
            return popup != nullptr && GetWindowThreadProcessId(popup, &owner) != 0 && owner == processId &&
                   IsWindowVisible(popup);
        },
        kStartMs));
    wchar_t text[512] = {};
    GetWindowTextW(popup, text, 512);
    EXPECT_EQ(toUtf8(text), "Clipboard history damaged. 1 clipboard entry was corrupt on disk and could not be "
                            "recovered, it has been deleted.");
    // WS_EX_APPWINDOW gives the popup its own taskbar button.
    EXPECT_NE(GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(quitAndWait(quibo, window), 1u);
    // The popup window is gone once its process has ended.
    EXPECT_FALSE(IsWindow(popup));
}
