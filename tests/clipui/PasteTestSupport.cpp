/*
 * Helpers shared by the paste tests. RefusedClipboard puts in, for the monitor's writes, a copy of
 * the system write port whose open always fails, and takes it out again on allow or destruction.
 * PasteSequenceTest puts the fake target platform in place over the shell, puts the earlier one
 * back after the shell is torn down, and reads back the history order and the recorded keys.
 */
#include "PasteTestSupport.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"

namespace {

bool refuseOpen(ClipboardWriteContext&)
{
    return false;
}

}

RefusedClipboard::RefusedClipboard(bool refuseNow) : m_port(systemClipboardWritePort())
{
    // Only open is replaced; the rest of the copied port stays as the system port has it.
    m_port.open = refuseOpen;
    if (refuseNow)
        refuse();
}

void RefusedClipboard::refuse()
{
    setMonitorClipboardWritePort(&m_port);
    m_installed = true;
}

void RefusedClipboard::allow()
{
    // Only a port this object put in is taken out, so allow on an object that never refused leaves
    // the monitor's port alone.
    if (m_installed)
        setMonitorClipboardWritePort(nullptr);
    m_installed = false;
}

void PasteSequenceTest::SetUp()
{
    HistoryMenuTest::SetUp();
    m_previousPlatform = setPasteTargetPlatform(&m_platform);
    startShell();
    // Search is turned off, and the target window must be in front before each test starts.
    g_settings.addsearch = 0;
    ASSERT_TRUE(m_target.activate());
}

void PasteSequenceTest::TearDown()
{
    // What a test's key hook holds may be gone.
    m_keys.onKey = nullptr;
    // Gives queued callbacks up to 5 s to run before the shell goes, so none runs against a
    // torn-down fixture.
    if (m_ui != nullptr)
        pumpOutsideKeysUntil([this] { return m_ui->queuedCallbackCount() == 0; }, 5000);
    HistoryMenuTest::TearDown();
    setPasteTargetPlatform(m_previousPlatform);
}

void PasteSequenceTest::finishSequence()
{
    ASSERT_TRUE(pumpOutsideKeysUntil([this] { return m_ui->queuedCallbackCount() == 0; }, 10000));
}

std::vector<std::string> PasteSequenceTest::order() const
{
    std::vector<std::string> texts;
    for (int i = 0; i < g_clipboardMonitor->entryCount(); ++i)
        texts.emplace_back(g_clipboardMonitor->entryAt(i)->viewText().getValueSafe());
    return texts;
}

std::vector<int> PasteSequenceTest::keysSent() const
{
    std::vector<int> keys;
    for (const SentKey& key : m_keys.sent)
        keys.push_back((key.flags & KEYEVENTF_KEYUP) != 0 ? -key.key : key.key);
    return keys;
}

void PasteSequenceTest::expectPastes(int count)
{
    std::vector<int> expected;
    for (int i = 0; i < count; ++i)
        expected.insert(expected.end(), {VK_CONTROL, 'V', -'V', -VK_CONTROL});
    EXPECT_EQ(keysSent(), expected);
}

void PasteSequenceTest::addFileList(const char* names)
{
    auto* entry = new ClipboardFileListEntry();
    entry->restoreFromPersistString(names);
    // The monitor takes the entry at index 0, the newest place.
    g_clipboardMonitor->insertEntryOwned(entry, 0, false);
}
