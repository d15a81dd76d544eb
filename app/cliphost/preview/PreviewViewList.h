#pragma once

#include "base/string/String.h"

#include <cstdint>
#include <vector>

class ClipboardEntry;
struct FacetDescriptor;

// The views of one entry a preview can step through with TAB: its chosen
// view first, then every view row the facet engine lists, in the renderer
// registry's order.

// What a row shows.
enum PreviewViewTarget : uint32_t
{
    kTargetMainPayload = 1,
    kTargetFormatSlot = 2,
};
enum PreviewRowKind : uint32_t
{
    kRowBuiltIn = 0,       // the built-in Text or Bitmap view
    kRowRendererByName = 1,
    kRowRendererByProbe = 2,
    kRowChosen = 3,        // the entry's chosen view
};

struct PreviewViewRow
{
    uint32_t target = 0;
    int slot = -1;
    uint32_t kind = kRowBuiltIn;
    // The renderer accepted the entry's text rather than its format name.
    bool fromProvider = false;
    String name;
    String rendererId;
    String displayName;

    bool isValid() const;
    bool equals(const PreviewViewRow& other) const;
    // "%s from %s" (display name, format name) for a row a renderer took up
    // by its text, else the name, else the display name.
    String label() const;
};

// The row of a view descriptor of the entry.
PreviewViewRow previewRowFromDescriptor(const ClipboardEntry* entry, const FacetDescriptor& descriptor);

class PreviewViewList
{
public:
    // Appends a valid row not listed yet; the first becomes current.
    void add(const PreviewViewRow& row);
    // Replaces the first equal row (of that kind; any kind when negative)
    // by this one and moves it to the front, or puts the row first. Every
    // row is untried again, the first current.
    void insertOrPromote(const PreviewViewRow& row, int kind);
    // The first untried row from the current one by step (+1, -1) with
    // wrap-around; -1 with fewer than 2 rows, no current row, or every
    // other row tried.
    int nextSelectable(int step) const;
    int next() const { return nextSelectable(1); }
    int prev() const { return nextSelectable(-1); }
    void markTried(int index);
    // A valid, untried row other than the current becomes current.
    bool setCurrent(int index);
    const PreviewViewRow* currentRow() const;
    const PreviewViewRow* rowAt(int index) const;

    int count() const { return static_cast<int>(m_rows.size()); }
    int currentIndex() const { return m_current; }
    bool changed() const { return m_changed; }
    bool isTried(int index) const;

private:
    std::vector<PreviewViewRow> m_rows;
    std::vector<uint8_t> m_tried;
    int m_current = -1;
    bool m_changed = false;
};

// The list of an entry's views: the engine's preview rows, then its chosen
// view put first (mainPayloadPresent: the entry is a file list or the
// preview holds its main content).
void buildPreviewViewList(ClipboardEntry* entry, PreviewViewList& list, bool mainPayloadPresent);
