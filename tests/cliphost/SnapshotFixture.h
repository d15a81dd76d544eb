#pragma once

#include "cliphost/HostTestFixture.h"
#include "clipmon/ClipboardMonitor.h"
#include "entries/diagnostics/PayloadDiagnostics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ClipboardEntry;

// The host and the probe plug-in as HostTest has them, with the program's
// history monitor (not listening to the clipboard) and a payload
// diagnostics registry. The plug-in has published its object 0 under
// kRequester. The history lives in memory unless a test sets the permanent
// storage mode, whose root is the folder "History" of the scratch folder.
// Every test ends as the program does: the host shuts down, then the
// monitor goes, and its check that no snapshot is left open must hold.
class SnapshotTest : public HostTest
{
protected:
    static constexpr const char* kRequester = "Snapshot Reader";
    // Plug-ins of kind 3 ask as requester 2.
    static constexpr int kKind = 3;

    void SetUp() override;
    void TearDown() override;

    void usePermanentStorage();
    // 0 permanent, 1 session-only folders, 2 memory.
    void useStorageMode(int mode);
    std::string historyRoot() const;

    // Entries put at the top of the history, with their format names and
    // the position of the main one; formats other than the main one get the
    // bytes of formatData, or are recorded by name only without them.
    ClipboardEntry* addText(const std::string& text, const std::vector<std::string>& formats = {}, int main = 0);
    ClipboardEntry* addBitmap(int width, int height, const std::vector<uint32_t>& pixels,
                              const std::vector<std::string>& formats = {}, int main = 0);
    ClipboardEntry* addFileList(const std::string& joinedNames);
    ClipboardEntry* addGeneric(const std::string& format, const std::string& bytes);
    std::vector<std::pair<std::string, std::string>> formatData;

    // Code 1340 through the plug-in; null with the status when refused.
    void* openSnapshot(int* status, const char* name = kRequester, int kind = kKind);
    // Code 1350 and 1360 through the plug-in.
    void releaseSnapshot(void* snapshot);
    void releaseContent(void* accessor);

    // Codes 200 and 210 of a snapshot through the plug-in.
    void* openContent(void* snapshot, int i, int* status);
    void* openFacetContent(void* snapshot, int i, int j, int* status);

    // Text results of an object's code; "<null>" for null.
    std::string textOf(void* object, int code);
    std::string textOf(void* object, int code, int i);
    std::string textOf(void* object, int code, int i, int j);

    std::unique_ptr<ClipboardMonitor> m_monitor;
    PayloadDiagnostics m_diagnostics;

private:
    ClipboardEntry* insert(ClipboardEntry* entry, const std::vector<std::string>& formats, int main);
};

// A text result, or "<null>" for null.
std::string textOrNull(const char* text);
