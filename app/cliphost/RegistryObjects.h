#pragma once

#include "api/service/Dispatchable.h"
#include "cliphost/HostResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "entries/ContentRef.h"

class HostObjectRegistry;

// The objects the host object registry hands to plug-ins, as the registry
// keeps them: who asked (the name index), what they hold and whether they
// still answer. Only the registry creates, invalidates and deletes them.
// The codes plug-ins read them with come with the snapshot and content
// readers; until then dispatch handles no code.

// One history snapshot handed to a plug-in.
class QuiboHistorySnapshotHost : public Dispatchable
{
public:
    QuiboHistorySnapshotHost(HostObjectRegistry* registry, int nameIndex, const ContentRequestInfo& info,
                             HistorySnapshotHandle data)
        : m_registry(registry), m_nameIndex(nameIndex), m_info(info), m_data(data)
    {
    }
    ~QuiboHistorySnapshotHost() override = default;
    QuiboHistorySnapshotHost(const QuiboHistorySnapshotHost&) = delete;
    QuiboHistorySnapshotHost& operator=(const QuiboHistorySnapshotHost&) = delete;

    int dispatch(int code, void* result, void** params, int count) override;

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

private:
    HostObjectRegistry* m_registry;
    int m_nameIndex;
    ContentRequestInfo m_info;
    HistorySnapshotHandle m_data;
    bool m_valid = true;
};

// One content accessor handed to a plug-in.
class QuiboContentAccessHost : public Dispatchable
{
public:
    QuiboContentAccessHost(HostObjectRegistry* registry, int nameIndex, ContentRef&& content)
        : m_registry(registry), m_nameIndex(nameIndex), m_content(std::move(content))
    {
    }
    ~QuiboContentAccessHost() override = default;
    QuiboContentAccessHost(const QuiboContentAccessHost&) = delete;
    QuiboContentAccessHost& operator=(const QuiboContentAccessHost&) = delete;

    int dispatch(int code, void* result, void** params, int count) override;

    // As QuiboHistorySnapshotHost::isValid, for the content reference.
    bool isValid() const;
    bool validFlag() const { return m_valid; }
    int nameIndex() const { return m_nameIndex; }
    const ContentRef& content() const { return m_content; }

    // Marks the object invalid and releases the content reference.
    void invalidate();

private:
    HostObjectRegistry* m_registry;
    int m_nameIndex;
    ContentRef m_content;
    bool m_valid = true;
};
