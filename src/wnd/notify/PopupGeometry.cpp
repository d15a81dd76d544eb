/*
 * Computes the popup's rectangles from fixed lengths scaled for the dpi, the content flags and the
 * measured text heights. measure stores the result, and painting and hit testing read it. The text
 * column sits right of the icon, with caption, title and text stacked down it; the progress and
 * actions rows are taken from the bottom.
 */
#include "wnd/notify/PopupGeometry.h"

#include "wnd/Dpi.h"

#include <algorithm>

using namespace PopupMetrics;

int popupTextWidth(int dpi, bool closable)
{
    // In unscaled units, 360 - 36 - 32 - 16 - 16 gives 260 with a close button and 276 without.
    const int width = kWidth - 2 * kMargin - kIcon - kIconGap - (closable ? kCloseButton : 0);
    return scaleForDpi(width, dpi);
}

int popupSummarySide(int dpi)
{
    return scaleForDpi(kSummarySide, dpi);
}

PopupGeometry layoutPopup(int dpi, const PopupContent& content, const PopupTextHeights& heights)
{
    auto scaled = [dpi](int value) { return scaleForDpi(value, dpi); };
    PopupGeometry g;
    g.width = scaled(kWidth);
    const int margin = scaled(kMargin);
    const int progressRow = content.progress ? scaled(kProgressRow) : 0;
    const int actionsRow = content.actionCount > 0 ? scaled(kActionsRow) : 0;
    const int column = heights.caption + scaled(kCaptionGap) + heights.title + scaled(kTitleGap) + heights.text +
                       progressRow + actionsRow;
    // The popup is at least as tall as the icon plus margins, even when the text column is
    // shorter.
    g.height = std::max(scaled(kIcon), column) + 2 * margin;

    g.iconSize = scaled(kIcon);
    const int badgeArea = scaled(kBadgeArea);
    g.badgeArea = {margin, margin, margin + badgeArea, margin + badgeArea};

    const int textLeft = margin + g.iconSize + scaled(kIconGap);
    const int textRight = textLeft + popupTextWidth(dpi, content.closable);
    g.caption = {textLeft, margin, textRight, margin + heights.caption};
    const int titleTop = g.caption.bottom + scaled(kCaptionGap);
    g.title = {textLeft, titleTop, textRight, titleTop + heights.title};
    const int textTop = g.title.bottom + scaled(kTitleGap);
    // The text box runs down to the rows below it, so it takes whatever height the icon leaves
    // over.
    g.text = {textLeft, textTop, textRight, g.height - margin - progressRow - actionsRow};

    // The bar sits at the bottom of its row, which lies above the actions.
    const int barBottom = g.height - margin - actionsRow;
    g.progressBar = {textLeft, barBottom - scaled(kProgressBar), textRight, barBottom};

    const int closeSize = scaled(kCloseButton);
    g.closeButton = {g.width - margin - closeSize, margin, g.width - margin, margin + closeSize};
    g.closeHit = g.closeButton;
    // Only the hit box grows; the drawn button keeps its size.
    InflateRect(&g.closeHit, scaled(kCloseHitGrowth), scaled(kCloseHitGrowth));

    const int buttonBottom = g.height - margin;
    int left = textLeft;
    // Buttons run left to right from the text column, each as wide as its label plus padding on
    // both sides. Entries past kMaxActions get no rectangle.
    for (int i = 0; i < content.actionCount && i < kMaxActions; ++i) {
        const int width = content.labelWidths[i] + 2 * scaled(kActionPadding);
        g.actions[i] = {left, buttonBottom - scaled(kActionButton), left + width, buttonBottom};
        left += width + scaled(kActionGap);
    }
    return g;
}
