/*
 * Runs the Theme page of the configuration dialog against the working MainSettings. Two tables
 * drive it: radio buttons, each writing a fixed value into a shared member, and checkboxes, each
 * writing 1 or 0. fillThemePage ticks the controls from the working copy. onThemeCommand writes a
 * click back into it. After both, enableForStyle greys out the choices that have no effect under
 * the resolved style.
 */
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "dialogs/config/PageControls.h"
#include "theme/CurrentTheme.h"
#include "wnd/menu/MenuAppearance.h"

namespace {

// A radio button and the value it gives its setting.
struct ThemeChoice
{
    int id;
    int value;
    // A pointer to the member this button writes, so one table serves three radio groups.
    int MainSettings::*setting;
};

// Each group shares one member, and its values 0, 1 and 2 follow the buttons' order within the
// group.
constexpr ThemeChoice kThemeChoices[] = {
    {IDC_STYLE_MATCH_WINDOWS, 0, &MainSettings::themestyle},
    {IDC_STYLE_THEMED, 1, &MainSettings::themestyle},
    {IDC_STYLE_CLASSIC, 2, &MainSettings::themestyle},
    {IDC_SCHEME_MATCH_WINDOWS, 0, &MainSettings::themescheme},
    {IDC_SCHEME_LIGHT, 1, &MainSettings::themescheme},
    {IDC_SCHEME_DARK, 2, &MainSettings::themescheme},
    {IDC_PASTE_FOLLOW_SCHEME, 0, &MainSettings::pastepopupscheme},
    {IDC_PASTE_MATCH_SCREEN, 1, &MainSettings::pastepopupscheme},
    {IDC_PASTE_TARGET_THEME, 2, &MainSettings::pastepopupscheme},
};

struct ThemeBox
{
    int id;
    int MainSettings::*setting;
};

constexpr ThemeBox kThemeBoxes[] = {
    {IDC_TRANSLUCENT_MENUS, &MainSettings::translucentmenus},
    {IDC_COMPACT_MENUS, &MainSettings::menucompact},
};

// What the style in the working copy would look like on this system decides
// which of the other choices mean anything.
void enableForStyle(HWND page)
{
    // Goes by the mode the chosen style resolves to on this system, not by the raw style value.
    const int mode = resolveThemeForStyle(workingSettings().themestyle).mode;
    const bool modern = mode == kThemeModern;
    // Scheme and paste-popup choices apply only under a modern or themed mode and only when
    // isLightThemeKnown holds.
    const bool schemes = (modern || mode == kThemeThemed) && isLightThemeKnown();
    enableItems(page,
                {IDC_SCHEME_GROUP, IDC_SCHEME_MATCH_WINDOWS, IDC_SCHEME_LIGHT, IDC_SCHEME_DARK, IDC_PASTE_GROUP,
                 IDC_PASTE_FOLLOW_SCHEME, IDC_PASTE_MATCH_SCREEN, IDC_PASTE_TARGET_THEME},
                schemes);
    const bool windows11 = isWindows11OrLater();
    // Translucent menus need Windows 11, an adapter that is not renderless, no high-contrast mode
    // and the modern mode; compact menus need only the first and the last.
    enableItems(page, {IDC_TRANSLUCENT_MENUS}, windows11 && !isRenderlessAdapter() && !highContrastActive() && modern);
    enableItems(page, {IDC_COMPACT_MENUS}, windows11 && modern);
}

void fillThemePage(HWND page)
{
    const MainSettings& s = workingSettings();
    for (const ThemeChoice& choice : kThemeChoices)
        tick(page, choice.id, s.*choice.setting == choice.value);
    for (const ThemeBox& box : kThemeBoxes)
        tick(page, box.id, s.*box.setting != 0);
    enableForStyle(page);
}

// True when the command was one of the page's changes.
bool onThemeCommand(HWND page, int id, int code, HWND)
{
    if (code != BN_CLICKED)
        return false;
    MainSettings& s = workingSettings();
    for (const ThemeChoice& choice : kThemeChoices) {
        if (choice.id != id)
            continue;
        // Only a radio that ends up ticked records its value; a click that leaves it unticked
        // changes nothing and counts as no change.
        if (!isTicked(page, id))
            return false;
        s.*choice.setting = choice.value;
        // Only the style group changes what the other controls mean, so only it re-runs
        // enableForStyle.
        if (choice.setting == &MainSettings::themestyle)
            enableForStyle(page);
        return true;
    }
    for (const ThemeBox& box : kThemeBoxes) {
        if (box.id == id) {
            s.*box.setting = isTicked(page, id) ? 1 : 0;
            return true;
        }
    }
    return false;
}

}

INT_PTR CALLBACK themePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The fill and command handlers for this page, passed to pageMessage along with every message.
    static constexpr PageBehaviour kBehaviour = {fillThemePage, onThemeCommand, nullptr};
    return pageMessage(kBehaviour, page, message, wParam, lParam);
}
