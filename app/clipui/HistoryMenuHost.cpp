#include "clipui/HistoryMenuHost.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/HistoryItemLabel.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PluginMenuHooks.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/ContentGeneration.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/ThumbnailDrawing.h"
#include "liveclipboard/LiveCaptureResult.h"
#include "liveclipboard/NotRecordedReason.h"
#include "wnd/AlphaRepair.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/menu/MenuItemDrawing.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuText.h"
#include "wnd/theme/ThemeResolution.h"

#include <algorithm>

namespace {

constexpr char kUnrecordedRowText[] = "System Clipboard (unrecorded)";
constexpr char kLiveRowAccelerator[] = "(&0)";

bool isHistoryRow(const MenuItem* item)
{
    return item != nullptr && item->id >= static_cast<uint32_t>(CMD_FIRST_HISTORY_ENTRY) &&
           item->id <= static_cast<uint32_t>(CMD_LAST_HISTORY_ENTRY);
}

bool isLiveRow(const MenuItem* item)
{
    return item != nullptr && item->id == static_cast<uint32_t>(CMD_LIVE_CLIPBOARD);
}

// The columns left and right of a row's content, as the menu's own items
// have them: the check column and the text padding, the arrow column.
int rowGutters(const MenuItemMetrics& m)
{
    return m.checkColumnWidth + m.textPadding + m.arrowColumnWidth;
}

SIZE measureInFont(HDC dc, HFONT font, const char* text)
{
    const ScopedSelectObject selected(dc, font);
    return measureMenuTextPart(dc, String(text));
}

// What the preview of a row goes beside: the row's lines across the whole
// menu window, so that the preview keeps off the menu's frame as well as
// its rows.
RECT previewAnchor(const RECT& row, const RECT* menu)
{
    RECT anchor = row;
    if (menu != nullptr) {
        anchor.left = std::min(anchor.left, menu->left);
        anchor.right = std::max(anchor.right, menu->right);
    }
    return anchor;
}

// Rows are drawn in the fonts they were measured in, selected here:
// drawMenuItemText keeps a TrueType font the DC already holds, and the menu
// window's DC may hold one of its own (under Wine a large bold one), which
// would overrun the measured width and the accelerator column.
void drawRowText(HDC hdc, HFONT font, const char* text, const RECT& rect, unsigned flags, COLORREF color, int dpi)
{
    const ScopedSelectObject selected(hdc, font);
    drawMenuItemText(hdc, text, &rect, flags, color, dpi);
}

unsigned prefixFlag()
{
    return menuUnderlinesVisible() ? 0u : static_cast<unsigned>(kMenuTextHidePrefix);
}

// The background and check mark every row of this menu starts with; the
// content rectangle and the text colour for what follows.
struct RowCanvas
{
    RECT content;
    COLORREF color;
};

RowCanvas beginRow(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi)
{
    const bool disabled = item->isDisabled();
    const bool hot = (state & kItemDrawHot) != 0 && !disabled;
    RowCanvas canvas = {rect, 0};
    drawMenuItemBackground(hdc, &rect, hot, &canvas.content, dpi);
    if ((item->flags & kMenuItemChecked) != 0)
        drawMenuCheckGlyph(hdc, &rect, (item->flags & kMenuItemRadio) != 0, disabled, hot, dpi);
    canvas.color = menuTextColor(hdc, hot, disabled);
    return canvas;
}

// Where a row shows its picture from, and that picture's size: the view's
// thumbnail, or the picture a renderer draws of the entry (for bitmaps the
// entry's own size). False for a row shown as text.
bool pictureSource(ClipboardEntry* entry, int* width, int* height)
{
    if (g_settings.usegfxmenu == 0)
        return false;
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry->viewThumbnail();
    if (thumbnail && thumbnail->isShown()) {
        *width = thumbnail->width;
        *height = thumbnail->height;
    } else if (entry->hasGraphicalPreview() && entry->rendererViewKind() == 1) {
        *width = entry->contentWidth();
        *height = entry->contentHeight();
    } else {
        return false;
    }
    return *height > 0 && *width > 0;
}

// The bitmap pixels of an entry whose content is in memory now; never
// loaded for the menu.
const BitmapContentGeneration* residentBitmap(ClipboardEntry* entry)
{
    const std::shared_ptr<ContentGeneration>& current = entry->currentContent;
    if (!current || current->kind() != ContentGeneration::BitmapKind)
        return nullptr;
    const auto* bitmap = static_cast<const BitmapContentGeneration*>(current.get());
    return bitmap->pixels() != nullptr && bitmap->width() > 0 && bitmap->height() > 0 ? bitmap : nullptr;
}

// Draws the picture of the row into the box; false when none is in memory.
bool drawRowPicture(ClipboardEntry* entry, HDC hdc, const RECT& box, int sourceWidth, int sourceHeight, int dpi)
{
    const int roomWidth = box.right - box.left;
    const int roomHeight = box.bottom - box.top;
    if (roomWidth <= 0 || roomHeight <= 0)
        return false;
    const float aspect = static_cast<float>(sourceWidth) / static_cast<float>(sourceHeight);
    int height = roomHeight;
    int width = static_cast<int>(static_cast<float>(height) * aspect);
    if (width > roomWidth) {
        width = roomWidth;
        height = static_cast<int>(static_cast<float>(roomWidth) / aspect);
    }
    const int top = box.top + (roomHeight - height) / 2;
    const RECT picture = {box.left, top, box.left + width, top + height};

    const std::shared_ptr<ResidentThumbnail> thumbnail = entry->viewThumbnail();
    if (thumbnail && thumbnail->isShown()) {
        drawEntryThumbnail(hdc, entry, picture, dpi);
        return true;
    }
    // A renderer draws from the payload, which only a small entry keeps.
    if (!entry->isLargePayload() && entry->hasGraphicalPreview()) {
        FacetEngine& engine = facetEngine();
        if (RendererInstance* renderer = engine.getViewFormatRenderer(entry)) {
            engine.drawRendererInstance(hdc, renderer, picture, dpi,
                                        currentMenuVariant() == static_cast<uint32_t>(kVariantDark));
            return true;
        }
    }
    if (const BitmapContentGeneration* bitmap = residentBitmap(entry)) {
        const ThumbFit fit = fitThumbnailRect(bitmap->width(), bitmap->height(), roomWidth, roomHeight);
        if (fit.width < 1 || fit.height < 1)
            return false;
        const int y = box.top + fit.yOffset;
        if (fit.unscaled)
            drawPixelsRect(hdc, box.left, y, fit.width, fit.height, bitmap->pixels(), bitmap->width(),
                           bitmap->height(), 0, 0);
        else
            drawPixelsToDc(hdc, box.left, y, fit.width, fit.height, bitmap->pixels(), bitmap->width(),
                           bitmap->height());
        const RECT drawn = {box.left, y, box.left + fit.width, y + fit.height};
        opaqueRectIfAlphaPaint(hdc, &drawn);
        return true;
    }
    return false;
}

}

SIZE historyPictureSize(int sourceWidth, int sourceHeight, int proposedHeight, int widthGfx, int heightGfx)
{
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return SIZE{0, 0};
    const float aspect = static_cast<float>(sourceWidth) / static_cast<float>(sourceHeight);
    int height = sourceHeight >= heightGfx ? heightGfx + 2 : std::max(proposedHeight, sourceHeight);
    int width = static_cast<int>(static_cast<float>(height) * aspect);
    if (width > widthGfx) {
        width = widthGfx;
        height = std::max(static_cast<int>(static_cast<float>(widthGfx) / aspect + 0.5f), proposedHeight);
    }
    return SIZE{width, height};
}

ClipboardEntry* historyRowEntry(const MenuItem* item)
{
    if (!isHistoryRow(item) || g_clipboardMonitor == nullptr)
        return nullptr;
    ClipboardEntry* listed = g_clipboardMonitor->entryAt(static_cast<int>(item->id) - CMD_FIRST_HISTORY_ENTRY);
    if (listed != nullptr && listed->id == item->userData)
        return listed;
    // The history changed while the menu was open (a capture moved the
    // rows): the row still shows its own entry.
    return g_clipboardMonitor->entryAt(historyIndexOfEntryId(item->userData));
}

int historyIndexOfEntryId(uint64_t id)
{
    if (g_clipboardMonitor == nullptr || id == 0)
        return -1;
    for (int i = 0; i < g_clipboardMonitor->entryCount(); ++i) {
        if (g_clipboardMonitor->entryAt(i)->id == id)
            return i;
    }
    return -1;
}

QuiboHistoryMenuHost::QuiboHistoryMenuHost(ClipboardUI* ui, LiveCaptureResult* live, int rowCount)
    : m_ui(ui), m_live(live), m_rowCount(rowCount)
{
}

QuiboHistoryMenuHost::~QuiboHistoryMenuHost() = default;

int QuiboHistoryMenuHost::acceleratorColumnWidth(int dpi)
{
    if (m_columnDpi == dpi && m_columnWidth > 0)
        return m_columnWidth;
    String sample("(&");
    int rest = std::max(m_rowCount, 0);
    do {
        sample.cat("0");
        rest /= 10;
    } while (rest > 0);
    sample.cat(")");
    // The number is drawn at the column's right; the column starts half a
    // line height before the widest number, so that the widest label (cut
    // with "...") still reads apart from its number.
    const SIZE number = measureInFont(screenDC(), getMenuFont(false, dpi), sample.getValue());
    m_columnWidth = number.cx + number.cy / 2;
    m_columnDpi = dpi;
    return m_columnWidth;
}

HDC QuiboHistoryMenuHost::screenDC()
{
    if (!m_screen)
        m_screen.reset(GetDC(nullptr));
    return m_screen.get();
}

const MenuItemMetrics& QuiboHistoryMenuHost::metricsFor(int dpi)
{
    if (m_metricsDpi != dpi) {
        m_metrics = MenuItemMetrics();
        getMenuItemMetrics(screenDC(), &m_metrics, dpi);
        m_metricsDpi = dpi;
    }
    return m_metrics;
}

HFONT QuiboHistoryMenuHost::italicFont(int dpi)
{
    if (m_italic && m_italicDpi == dpi)
        return m_italic.get();
    LOGFONTW font = {};
    if (GetObjectW(getMenuFont(false, dpi), sizeof(font), &font) == 0)
        return getMenuFont(false, dpi);
    font.lfItalic = TRUE;
    m_italic.reset(CreateFontIndirectW(&font));
    m_italicDpi = dpi;
    return m_italic ? m_italic.get() : getMenuFont(false, dpi);
}

void QuiboHistoryMenuHost::measureItem(MenuItem* item, int* width, int* height, int dpi)
{
    if (isLiveRow(item)) {
        measureLiveRow(item, width, height, dpi);
    } else if (isHistoryRow(item)) {
        if (ClipboardEntry* entry = historyRowEntry(item))
            measureRow(entry, item, width, height, dpi, RowNumber::Shown);
        else
            *width = *height = 0;
    } else {
        QuiboPluginMenuHost::measureItem(item, width, height, dpi);
    }
}

void QuiboHistoryMenuHost::drawItem(MenuItem* item, HDC hdc, const RECT* rect, unsigned state, int dpi)
{
    if (rect == nullptr)
        return;
    if (isLiveRow(item)) {
        drawLiveRow(item, hdc, *rect, state, dpi);
    } else if (isHistoryRow(item)) {
        if (ClipboardEntry* entry = historyRowEntry(item))
            drawHistoryRow(entry, item, hdc, *rect, state, dpi);
    } else {
        QuiboPluginMenuHost::drawItem(item, hdc, rect, state, dpi);
    }
}

// A hosted entry has no place in the history, so its row has no number and
// no accelerator column.
void QuiboHistoryMenuHost::measureEntryRow(ClipboardEntry* entry, MenuItem* item, int* width, int* height, int dpi)
{
    measureRow(entry, item, width, height, dpi, RowNumber::None);
}

void QuiboHistoryMenuHost::drawEntryRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect,
                                        unsigned state, int dpi)
{
    // The view repair runs for history rows only.
    paintRow(entry, item, hdc, rect, state, dpi, RowNumber::None);
}

void QuiboHistoryMenuHost::measureLiveRow(MenuItem* item, int* width, int* height, int dpi)
{
    const MenuItemMetrics& m = metricsFor(dpi);
    const bool disabled = item->isDisabled();
    const SIZE text = measureInFont(screenDC(), italicFont(dpi), disabled ? item->text.getValue() : kUnrecordedRowText);
    *width = text.cx + rowGutters(m) + (disabled ? 0 : acceleratorColumnWidth(dpi));
    *height = std::max(static_cast<int>(text.cy) + 2 * m.verticalPadding, m.itemHeight);
}

void QuiboHistoryMenuHost::drawLiveRow(MenuItem* item, HDC hdc, const RECT& rect, unsigned state, int dpi)
{
    const bool disabled = item->isDisabled();
    const RowCanvas row = beginRow(item, hdc, rect, state, dpi);
    const RECT& content = row.content;
    const COLORREF color = row.color;
    RECT text = content;
    if (!disabled)
        text.right -= acceleratorColumnWidth(dpi);
    drawRowText(hdc, italicFont(dpi), disabled ? item->text.getValue() : kUnrecordedRowText, text,
                prefixFlag() | kMenuTextEllipsis, color, dpi);
    if (!disabled)
        drawRowText(hdc, getMenuFont(false, dpi), kLiveRowAccelerator, content, prefixFlag() | kMenuTextRight, color,
                    dpi);
}

int QuiboHistoryMenuHost::numberColumnWidth(RowNumber number, int dpi)
{
    return number == RowNumber::Shown ? acceleratorColumnWidth(dpi) : 0;
}

void QuiboHistoryMenuHost::measureRow(ClipboardEntry* entry, MenuItem* item, int* width, int* height, int dpi,
                                      RowNumber number)
{
    const MenuItemMetrics& m = metricsFor(dpi);
    const int column = numberColumnWidth(number, dpi);
    int sourceWidth = 0;
    int sourceHeight = 0;
    if (pictureSource(entry, &sourceWidth, &sourceHeight)) {
        const SIZE picture =
            historyPictureSize(sourceWidth, sourceHeight, *height, g_settings.menuwidthgfx, g_settings.menuheightgfx);
        *width = rowGutters(m) + picture.cx + column;
        *height = std::max(static_cast<int>(picture.cy) + 2 * m.verticalPadding, m.itemHeight);
        return;
    }
    const SIZE text = measureInFont(screenDC(), getMenuFont(false, dpi), splitMenuText(item->text.getValue()).left.getValue());
    *width = text.cx + rowGutters(m) + column;
    *height = std::max(static_cast<int>(text.cy) + 2 * m.verticalPadding, m.itemHeight);
}

void QuiboHistoryMenuHost::drawHistoryRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect,
                                          unsigned state, int dpi)
{
    noteStaleRow(entry, item);
    paintRow(entry, item, hdc, rect, state, dpi, RowNumber::Shown);
}

void QuiboHistoryMenuHost::paintRow(ClipboardEntry* entry, MenuItem* item, HDC hdc, const RECT& rect, unsigned state,
                                    int dpi, RowNumber number)
{
    const RowCanvas row = beginRow(item, hdc, rect, state, dpi);
    const RECT& content = row.content;
    const COLORREF color = row.color;
    const MenuTextParts parts = splitMenuText(item->text.getValue());
    RECT body = content;
    body.right -= numberColumnWidth(number, dpi);
    const HFONT font = getMenuFont(false, dpi);

    int sourceWidth = 0;
    int sourceHeight = 0;
    // A picture that is not in memory shows the row's label until a repair
    // gives the entry a thumbnail.
    if (!pictureSource(entry, &sourceWidth, &sourceHeight) ||
        !drawRowPicture(entry, hdc, body, sourceWidth, sourceHeight, dpi))
        drawRowText(hdc, font, parts.left.getValue(), body, prefixFlag() | kMenuTextEllipsis, color, dpi);
    if (number == RowNumber::Shown)
        drawRowText(hdc, font, parts.right.getValue(), content, prefixFlag() | kMenuTextRight, color, dpi);
}

void QuiboHistoryMenuHost::noteStaleRow(ClipboardEntry* entry, MenuItem* item)
{
    // Repairing reads the payload: it waits until the menu is on screen,
    // so that a history of stale entries opens as fast as any other.
    if (m_repairArmed || !entry->needsCacheRepair())
        return;
    m_repairArmed = true;
    m_repairEntryId = entry->id;
    m_repairModel = item->model;
    m_repairItemUid = item->uid;
    if (m_ui != nullptr)
        m_ui->armMenuViewRepair();
}

void QuiboHistoryMenuHost::runViewRepair()
{
    if (!m_repairArmed || m_repairDone)
        return;
    m_repairDone = true;
    ClipboardEntry* entry = g_clipboardMonitor != nullptr
                                ? g_clipboardMonitor->entryAt(historyIndexOfEntryId(m_repairEntryId))
                                : nullptr;
    MenuItem* item = m_repairModel != nullptr ? m_repairModel->itemAt(m_repairModel->indexOfUid(m_repairItemUid))
                                              : nullptr;
    if (entry == nullptr || item == nullptr)
        return;
    entry->repairCache();
    String text;
    buildHistoryItemLabel(entry, text);
    text.cat(entryViewStatusSuffix(entry));
    text.cat("\t");
    text.cat(splitMenuText(item->text.getValue()).right.getValueSafe());
    // The model tells the open menu, which lays the row out and paints it
    // again (as a picture when the repair made a thumbnail).
    item->setText(text.getValue());
}

void QuiboHistoryMenuHost::onHighlight(MenuItem* item, const RECT* screenRect, const RECT* menuRect)
{
    // A row that stands for an entry is previewed, and it is no plug-in's
    // own item even when a plug-in hosts the entry: the plug-in highlight
    // ends there.
    const bool entryRow = previewHighlight(item, screenRect, menuRect);
    const int commandId = item != nullptr && !entryRow ? static_cast<int>(item->id) : 0;
    // Last: a plug-in hearing of its item may change the menu, the item
    // included.
    pluginMenuHooks().highlightItem(commandId, screenRect);
}

bool QuiboHistoryMenuHost::previewHighlight(MenuItem* item, const RECT* screenRect, const RECT* menuRect)
{
    // The preview of the live row shows this as its title.
    if (m_live != nullptr && m_live->state == LiveNotRecorded && m_live->entry)
        m_live->entry->menuText = kUnrecordedRowText;
    if (item != nullptr && screenRect != nullptr) {
        const RECT anchor = previewAnchor(*screenRect, menuRect);
        if (isLiveRow(item) && m_live != nullptr && m_live->state == LiveNotRecorded) {
            if (m_ui != nullptr)
                m_ui->armTransientPreview(m_live->entry.get(), notRecordedStatusText(*m_live).getValueSafe(), anchor);
            return true;
        }
        if (ClipboardEntry* entry = historyRowEntry(item)) {
            if (m_ui != nullptr)
                m_ui->armEntryPreview(g_clipboardMonitor->sharedEntryFor(entry), anchor);
            return true;
        }
        std::shared_ptr<ClipboardEntry> hosted;
        if (pluginMenuHooks().entryItem(static_cast<int>(item->id), &hosted) && hosted) {
            if (m_ui != nullptr)
                m_ui->armHostedEntryPreview(hosted, anchor);
            return true;
        }
    }
    if (m_ui != nullptr)
        m_ui->hidePreview();
    return false;
}

void QuiboHistoryMenuHost::onKey(int virtualKey, bool shiftDown)
{
    if (virtualKey == VK_TAB && m_ui != nullptr)
        m_ui->onPreviewKey(shiftDown);
}
