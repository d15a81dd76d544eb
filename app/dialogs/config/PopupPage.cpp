/*
 * Runs the Popup page: it loads the working settings into the page's boxes, edits and corner
 * buttons, and writes each change straight back into workingSettings(). Controls that depend on a
 * box are enabled or disabled along with it, both when the page is filled and on every click.
 * Popup placement is a single value, either kPlaceAtMouse or one of the four corners. g_lastCorner
 * remembers the corner so that switching from the mouse back to a corner restores it.
 * popupPageProc leaves message handling to pageMessage.
 */
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"

namespace {

// The values stored in MainSettings::popupplacement: 0 means the mouse, any other value a corner.
enum PopupPlacement : int
{
    kPlaceAtMouse = 0,
    kTopLeft = 1,
    kTopRight = 2,
    kBottomRight = 3,
    kBottomLeft = 4,
};

struct CornerButton
{
    int id;
    int placement;
};

// Pairs each corner button with the placement it stands for; tickLastCorner and onCornerButton
// walk this table.
constexpr CornerButton kCornerButtons[] = {
    {IDC_CORNER_TOP_LEFT, kTopLeft},
    {IDC_CORNER_TOP_RIGHT, kTopRight},
    {IDC_CORNER_BOTTOM_RIGHT, kBottomRight},
    {IDC_CORNER_BOTTOM_LEFT, kBottomLeft},
};

// The corner chosen last, for the whole run: ticking "Scr&een corner" after
// "&Mouse position" offers it again.
int g_lastCorner = kTopLeft;

void enableCornerGroup(HWND page, bool enabled)
{
    enableItems(
        page,
        {IDC_CORNER_GROUP, IDC_CORNER_TOP_LEFT, IDC_CORNER_TOP_RIGHT, IDC_CORNER_BOTTOM_RIGHT, IDC_CORNER_BOTTOM_LEFT},
        enabled);
}

void enableGraphicalItems(HWND page, bool enabled)
{
    enableItems(page,
                {IDC_GRAPHICAL_WIDTH_LABEL, IDC_GRAPHICAL_WIDTH, IDC_GRAPHICAL_WIDTH_UNIT, IDC_GRAPHICAL_HEIGHT_LABEL,
                 IDC_GRAPHICAL_HEIGHT, IDC_GRAPHICAL_HEIGHT_UNIT},
                enabled);
}

void tickLastCorner(HWND page)
{
    // Ticks the button whose placement equals g_lastCorner and unticks the other three.
    for (const CornerButton& button : kCornerButtons)
        tick(page, button.id, button.placement == g_lastCorner);
}

// Typed as they come; Apply holds them to their limits.
void showPopupNumbers(HWND page)
{
    const MainSettings& s = workingSettings();
    showItemNumber(page, IDC_GRAPHICAL_WIDTH, s.menuwidthgfx);
    showItemNumber(page, IDC_GRAPHICAL_HEIGHT, s.menuheightgfx);
    showItemNumber(page, IDC_MENU_WIDTH, s.menuwidth);
}

void fillPopupPage(HWND page)
{
    const MainSettings& s = workingSettings();
    tick(page, IDC_SHOW_PREVIEWS, s.showpreviews != 0);
    tick(page, IDC_SHOW_TEXT_FORMAT, s.showpreviewstextformat != 0);
    // The text-format preview only matters while previews are shown.
    enableItems(page, {IDC_SHOW_TEXT_FORMAT}, s.showpreviews != 0);
    tick(page, IDC_GRAPHICAL_ITEMS, s.usegfxmenu != 0);
    enableItems(page, {IDC_GRAPHICAL_GROUP}, s.usegfxmenu != 0);
    enableGraphicalItems(page, s.usegfxmenu != 0);
    // Two radio buttons share one value: selectsec 0 ticks "last" and any other value ticks
    // "second".
    tick(page, IDC_DEFAULT_LAST, s.selectsec == 0);
    tick(page, IDC_DEFAULT_SECOND, s.selectsec != 0);
    tick(page, IDC_ADD_SEARCH, s.addsearch != 0);
    tick(page, IDC_CARET_POSITION, s.caretpos != 0);
    enableItems(page, {IDC_OTHERWISE_LABEL}, s.caretpos != 0);
    // With placement 3 the corner box is ticked, the corner group is enabled and g_lastCorner
    // becomes 3, so the bottom-right button is ticked. With placement 0 the mouse box is ticked
    // and g_lastCorner keeps its earlier value.
    const bool atCorner = s.popupplacement != kPlaceAtMouse;
    tick(page, IDC_PLACE_AT_MOUSE, !atCorner);
    tick(page, IDC_PLACE_AT_CORNER, atCorner);
    enableCornerGroup(page, atCorner);
    if (atCorner)
        g_lastCorner = s.popupplacement;
    tickLastCorner(page);
    showPopupNumbers(page);
}

// The edits take any number; OK clamps them to their ranges.
int* numberSetting(MainSettings& s, int id)
{
    // Null for any control that is not a number edit; onPopupCommand uses that to tell edits from
    // buttons.
    switch (id) {
    case IDC_MENU_WIDTH:
        return &s.menuwidth;
    case IDC_GRAPHICAL_WIDTH:
        return &s.menuwidthgfx;
    case IDC_GRAPHICAL_HEIGHT:
        return &s.menuheightgfx;
    default:
        return nullptr;
    }
}

bool onCornerButton(HWND page, int id)
{
    for (const CornerButton& button : kCornerButtons) {
        if (button.id != id)
            continue;
        // Only a ticked corner button changes the placement; an unticked one is still reported as
        // handled.
        if (isTicked(page, id)) {
            g_lastCorner = button.placement;
            workingSettings().popupplacement = button.placement;
        }
        return true;
    }
    return false;
}

// True when the command was one of the page's changes.
bool onPopupCommand(HWND page, int id, int code, HWND)
{
    MainSettings& s = workingSettings();
    if (int* number = numberSetting(s, id); number != nullptr) {
        // Edit notifications other than EN_CHANGE, such as focus changes, are not changes.
        if (code != EN_CHANGE)
            return false;
        *number = itemNumber(page, id);
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    const bool ticked = isTicked(page, id);
    switch (id) {
    case IDC_DEFAULT_LAST:
        // Each button of the pair sets selectsec from its own state, so a click on either keeps
        // the value in line with the ticked button.
        s.selectsec = ticked ? 0 : 1;
        return true;
    case IDC_DEFAULT_SECOND:
        s.selectsec = ticked ? 1 : 0;
        return true;
    case IDC_ADD_SEARCH:
        s.addsearch = ticked ? 1 : 0;
        return true;
    case IDC_CARET_POSITION:
        s.caretpos = ticked ? 1 : 0;
        enableItems(page, {IDC_OTHERWISE_LABEL}, ticked);
        return true;
    case IDC_SHOW_PREVIEWS:
        s.showpreviews = ticked ? 1 : 0;
        enableItems(page, {IDC_SHOW_TEXT_FORMAT}, ticked);
        return true;
    case IDC_SHOW_TEXT_FORMAT:
        s.showpreviewstextformat = ticked ? 1 : 0;
        return true;
    case IDC_GRAPHICAL_ITEMS:
        s.usegfxmenu = ticked ? 1 : 0;
        enableGraphicalItems(page, ticked);
        return true;
    case IDC_PLACE_AT_MOUSE:
        // Choosing the mouse disables the corner group but leaves g_lastCorner alone, so the
        // corner comes back later.
        if (ticked) {
            s.popupplacement = kPlaceAtMouse;
            enableCornerGroup(page, false);
        }
        return true;
    case IDC_PLACE_AT_CORNER:
        if (ticked) {
            enableCornerGroup(page, true);
            // The remembered corner is ticked again before it is stored, so the stored placement
            // matches the ticked button.
            tickLastCorner(page);
            s.popupplacement = g_lastCorner;
        }
        return true;
    default:
        // Anything else may be a corner button; the result is false if it is not one.
        return onCornerButton(page, id);
    }
}

}

INT_PTR CALLBACK popupPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // pageMessage gets the page's fill, command and number-showing functions.
    static constexpr PageBehaviour kBehaviour = {fillPopupPage, onPopupCommand, showPopupNumbers};
    return pageMessage(kBehaviour, page, message, wParam, lParam);
}
