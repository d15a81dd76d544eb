/*
 * Sets up and tears down the shared fixture for monitor tests and provides helpers that write the
 * clipboard and wait for captures. Every wait counts calls to the recording services'
 * setSensitiveContentPresent, because each capture that opened the clipboard ends with one.
 */
#include "clipmon/MonitorFixture.h"

#include "configsection/ConfigStore.h"
#include "entries/ClipboardEntry.h"

void MonitorTest::SetUp()
{
    captureSettings() = CaptureSettings();
    // The previous services are kept so TearDown can restore them.
    m_previousServices = setCaptureServices(&m_services);
    setCanonicalConfigPath(m_folder.file("quibo.ini").c_str());
    ASSERT_NE(m_writer.empty(), 0u);
    if (m_startInSetUp)
        startMonitor();
}

void MonitorTest::TearDown()
{
    // The monitor is destroyed before the services are restored, because its destruction still
    // calls them (it saves and stops the sound).
    m_monitor.reset();
    setCaptureServices(m_previousServices);
    captureSettings() = CaptureSettings();
}

void MonitorTest::startMonitor()
{
    m_monitor = std::make_unique<ClipboardMonitor>();
    const size_t before = m_services.sensitivePresent.size();
    m_monitor->startListening();
    // The capture at start has told the shell; drop any update that the
    // emptying before the start left queued.
    ASSERT_GT(m_services.sensitivePresent.size(), before);
    pump(50);
}

uint32_t MonitorTest::copy(const std::vector<ClipItem>& items)
{
    const size_t before = m_services.sensitivePresent.size();
    const uint32_t sequence = m_writer.write(items);
    EXPECT_NE(sequence, 0u);
    EXPECT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000));
    return sequence;
}

bool MonitorTest::waitForCaptures(size_t count, DWORD timeoutMs)
{
    // The target counts from the current size, so with 3 calls recorded, waitForCaptures(2) waits
    // until there are 5.
    const size_t target = m_services.sensitivePresent.size() + count;
    return pumpUntil([&] { return m_services.sensitivePresent.size() >= target; }, timeoutMs);
}

std::string MonitorTest::entryText(int index) const
{
    ClipboardEntry* entry = m_monitor->entryAt(index);
    return entry != nullptr ? entry->textValue().getValueSafe() : "<none>";
}

std::vector<std::string> MonitorTest::texts() const
{
    std::vector<std::string> out;
    for (int i = 0; i < m_monitor->entryCount(); ++i)
        out.push_back(entryText(i));
    return out;
}
