#pragma once

#include "clipmon/ClipboardMonitor.h"
#include "entries/content/ContentRef.h"

#include <memory>

class ClipboardEntry;

// Where an entry preview opens the content it paints: the one-entry history
// snapshot it took (so the entry it shows stays what was highlighted) or a
// shared entry outside the history. Every request is the preview's own
// (rendering for the preview) in the payload diagnostics.
class ClipPreviewContentSource
{
public:
    virtual ~ClipPreviewContentSource() = default;
    virtual bool hasContent() const = 0;
    virtual ContentResult primaryContent() = 0;
    virtual ContentResult viewContent(int formatIndex) = 0;
    // The entry's content has not changed since the preview took it.
    virtual bool isCurrent() = 0;
};

ContentRequest previewContentRequest();

class ClipPreviewSnapshotSource : public ClipPreviewContentSource
{
public:
    explicit ClipPreviewSnapshotSource(const HistorySnapshotHandle* snapshot) : m_snapshot(snapshot) {}
    bool hasContent() const override;
    ContentResult primaryContent() override;
    ContentResult viewContent(int formatIndex) override;
    bool isCurrent() override;

private:
    const HistorySnapshotHandle* m_snapshot;
};

class ClipPreviewEntrySource : public ClipPreviewContentSource
{
public:
    explicit ClipPreviewEntrySource(std::shared_ptr<ClipboardEntry> entry) : m_entry(std::move(entry)) {}
    bool hasContent() const override { return m_entry != nullptr; }
    ContentResult primaryContent() override;
    ContentResult viewContent(int formatIndex) override;
    bool isCurrent() override { return true; }

private:
    std::shared_ptr<ClipboardEntry> m_entry;
};
