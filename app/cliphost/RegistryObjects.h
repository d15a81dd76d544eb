#pragma once

#include "cliphost/HostResult.h"
#include "cliphost/QuiboContentAccess.h"
#include "cliphost/QuiboHistorySnapshot.h"
#include "clipmon/ClipboardMonitor.h"
#include "entries/content/ContentRef.h"

class HostObjectRegistry;
struct HistorySnapshotItem;
struct ResidentViewState;

// The objects the host object registry hands to plug-ins, as the registry
// keeps them: who asked (the name index), what they hold and whether they
// still answer. Only the registry creates, invalidates and deletes them.
//
// Where their members live:
//   validity, invalidation                  RegistryObjects.cpp
//   the snapshot's reading codes            HistorySnapshotReads.cpp
//   the snapshot's content codes 200, 210   SnapshotContent.cpp
//   the accessor's codes                    ContentAccessReads.cpp
//   the decoding of the codes               QuiboHistorySnapshot.cpp,
//                                           QuiboContentAccessI.cpp

// One history snapshot handed to a plug-in.
class QuiboHistorySnapshotHost : public QuiboHistorySnapshot
{
public:
    QuiboHistorySnapshotHost(HostObjectRegistry* registry, int nameIndex, const ContentRequestInfo& info,
                             HistorySnapshotHandle data)
        : m_registry(registry), m_nameIndex(nameIndex), m_info(info), m_data(data)
    {
    }
    // Gives the data back when it still holds it.
    ~QuiboHistorySnapshotHost() override;
    QuiboHistorySnapshotHost(const QuiboHistorySnapshotHost&) = delete;
    QuiboHistorySnapshotHost& operator=(const QuiboHistorySnapshotHost&) = delete;

    // Valid, registered with an open registry on its owner thread, its name
    // not revoked, and still holding its data. Every plug-in-facing code asks
    // this first and answers its default when it is false.
    bool isValid() const;
    bool validFlag() const { return m_valid; }
    int nameIndex() const { return m_nameIndex; }
    const ContentRequestInfo& requestInfo() const { return m_info; }
    HistorySnapshotData* data() const { return m_data.second; }

    // Marks the object invalid and gives the data back to its releaser.
    void invalidate();

    int getCount() override;
    int getType(int i) override;
    uint64_t getEntryId(int i) override;
    uint64_t getPayloadHash(int i) override;
    int getPayloadSize(int i) override;
    const char* getCaptureTime(int i) override;
    const char* getTitle(int i) override;
    const char* getViewText(int i) override;
    int getThumbnailWidth(int i) override;
    int getThumbnailHeight(int i) override;
    int getBitmapWidth(int i) override;
    int getBitmapHeight(int i) override;
    const void* getThumbnailBits(int i) override;
    int getThumbnailAlphaMode(int i) override;
    const char* getGenericFormatName(int i) override;
    int getFileCount(int i) override;
    const char* getFile(int i, int j) override;
    int getFormatCount(int i) override;
    int getWinnerIndex(int i) override;
    const char* getFormatName(int i, int j) override;
    int isLastWrittenBack(int i) override;
    QuiboContentAccess* openContent(int i, int* status) override;
    QuiboContentAccess* openFacetContent(int i, int j, int* status) override;

private:
    // Item i of a valid snapshot; null otherwise.
    const HistorySnapshotItem* item(int i) const;
    // Its view; null also for an item without one.
    const ResidentViewState* view(int i) const;
    // The status a content code starts from: the index check of the name
    // (HostRefused without a registry, or for an object no longer valid).
    int contentStatus() const;

    HostObjectRegistry* m_registry;
    int m_nameIndex;
    ContentRequestInfo m_info;
    HistorySnapshotHandle m_data;
    bool m_valid = true;
};

// One content accessor handed to a plug-in.
class QuiboContentAccessHost : public QuiboContentAccessI
{
public:
    QuiboContentAccessHost(HostObjectRegistry* registry, int nameIndex, ContentRef&& content)
        : m_registry(registry), m_nameIndex(nameIndex), m_content(std::move(content))
    {
    }
    ~QuiboContentAccessHost() override = default;
    QuiboContentAccessHost(const QuiboContentAccessHost&) = delete;
    QuiboContentAccessHost& operator=(const QuiboContentAccessHost&) = delete;

    // As QuiboHistorySnapshotHost::isValid, for the content reference.
    bool isValid() const;
    bool validFlag() const { return m_valid; }
    int nameIndex() const { return m_nameIndex; }
    const ContentRef& content() const { return m_content; }

    // Marks the object invalid and releases the content reference.
    void invalidate();

    int getForm() override;
    const char* getFormatName() override;
    const void* getData() override;
    int getSize() override;
    const char* getText() override;
    int getWidth() override;
    int getHeight() override;
    const void* getPixels() override;

private:
    HostObjectRegistry* m_registry;
    int m_nameIndex;
    ContentRef m_content;
    bool m_valid = true;
};
