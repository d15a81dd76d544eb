/*
 * Drives the plug-in About box through scripted dialogs. A fake component service answers each
 * query code with the texts a test sets, and showPluginAboutDialog shows the box. A DialogScript
 * callback then reads the controls of the window with the given caption and posts IDOK to close
 * it. The geometry tests show the box with a short and then a long description and compare the
 * control rectangles with the resource positions converted to pixels. The last two tests call the
 * line-feed conversion and the owner-draw routine of the link button directly.
 */
#include "AboutTestSupport.h"

#include "cliphost/PluginAboutDialog.h"
#include "cliphost/svc_QuiboComponent.h"
#include "clipui/about/AboutDialogIds.h"
#include "clipui/about/LinkButton.h"
#include "clipui/about/TextDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Caption passed to every DialogScript here, to pick out the plug-in About box among the open
// windows.
constexpr wchar_t kPluginCaption[] = L"About Plugin";

// Component whose dispatch answers only DISPLAY_NAME, and only while name is set. Any other code,
// or a null name, returns 0 and leaves result untouched.
class TestComponent : public koComponent
{
public:
    int dispatch(int code, void* result, void**, int) override
    {
        if (code != DISPLAY_NAME || name == nullptr)
            return 0;
        dispatchResult(result, name);
        return 1;
    }
    const char* name = nullptr;
};

// A plug-in's component service in this process, answering only the texts
// it is given.
class TestComponentService : public svc_QuiboComponent
{
public:
    // GET_COMPONENT and IS_BETA always answer, and unknown codes return 0. The four text queries
    // go through answer, so a text left null counts as not answered.
    int dispatch(int code, void* result, void**, int) override
    {
        switch (code) {
        case GET_COMPONENT:
            dispatchResult(result, static_cast<koComponent*>(&component));
            return 1;
        case IS_BETA:
            dispatchResult(result, beta);
            return 1;
        case GET_VERSION:
            return answer(result, version);
        case GET_SECOND_LINE:
            return answer(result, secondLine);
        case GET_DESCRIPTION:
            return answer(result, description);
        case GET_LICENSE_TEXT:
            return answer(result, license);
        default:
            return 0;
        }
    }

    TestComponent component;
    // An int handed to dispatchResult for IS_BETA. When it is nonzero, the version line gains "
    // (beta)", as the first test expects.
    int beta = 0;
    const char* version = nullptr;
    const char* secondLine = nullptr;
    const char* description = nullptr;
    const char* license = nullptr;

private:
    // A null text returns 0 without writing result, so the box gets nothing for that field. The
    // other fields stay unaffected.
    static int answer(void* result, const char* text)
    {
        if (text == nullptr)
            return 0;
        dispatchResult(result, text);
        return 1;
    }
};

// A plug-in that answers nothing.
class SilentService : public svc_QuiboComponent
{
public:
    int dispatch(int, void*, void**, int) override { return 0; }
};

// Converts a control's screen rectangle to dialog client coordinates. Passing the RECT as two
// POINTs maps both corners in one call.
RECT itemRect(HWND dialog, int id)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Converts dialog units to pixels with the dialog's own font metrics, so the expected positions
// match the font the box is actually shown with.
RECT dialogUnits(HWND dialog, int left, int top, int right, int bottom)
{
    RECT rect = {left, top, right, bottom};
    MapDialogRect(dialog, &rect);
    return rect;
}

// Measures one text line of the control's font. The font is selected into the control's DC,
// tmHeight is read, and the previous object is put back before the DC is released.
int lineHeightOf(HWND control)
{
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

// Every field is set, so each text and the license button are checked in one run. The license text
// mixes a bare LF with a CRLF.
TEST(PluginAbout, ServiceAnswersBecomeTheBoxTexts)
{
    TestComponentService service;
    service.component.name = "Snippet Lab \xE2\x80\x94 Pro";
    service.version = "1.4.2";
    service.beta = 1;
    service.secondLine = "by Example Tools";
    service.description = "Keeps snippets.";
    service.license = "MIT\nCopyright\r\nExample";

    std::wstring name, version, secondLine, description, license;
    bool licenseButton = false;
    // A return of 0 from EM_GETSEL means start and end are both 0, so no text is selected. The
    // variable starts at 1 so that a pass shows the message really answered.
    DWORD selection = 1;
    DialogScript script(kPluginCaption, [&](HWND dialog) {
        name = itemText(dialog, kPluginName);
        version = itemText(dialog, kPluginVersion);
        secondLine = itemText(dialog, kPluginSecondLine);
        description = itemText(dialog, kPluginDescription);
        HWND button = GetDlgItem(dialog, kPluginLicensesButton);
        licenseButton = IsWindowVisible(button) != FALSE;
        // Posted rather than sent, so this callback does not wait on the click and goes straight
        // on to waitForDialog.
        PostMessageW(button, BM_CLICK, 0, 0);
        HWND text = waitForDialog(L"Licenses");
        // If the Licenses window never appears, license stays empty and the check below fails, but
        // the About box is still closed.
        if (text != nullptr) {
            license = itemText(text, kTextEdit);
            selection = static_cast<DWORD>(SendDlgItemMessageW(text, kTextEdit, EM_GETSEL, 0, 0));
            postCommand(text, IDOK);
        }
        postCommand(dialog, IDOK);
    });
    showPluginAboutDialog(nullptr, &service);
    ASSERT_TRUE(script.found());
    EXPECT_EQ(name, L"Snippet Lab \x2014 Pro");
    EXPECT_EQ(version, L"Version 1.4.2 (beta)");
    EXPECT_EQ(secondLine, L"by Example Tools");
    EXPECT_EQ(description, L"Keeps snippets.");
    EXPECT_TRUE(licenseButton);
    // The bare LF becomes CRLF and the existing CRLF is not doubled, so all three lines end alike
    // in the edit control.
    EXPECT_EQ(license, L"MIT\r\nCopyright\r\nExample");
    EXPECT_EQ(selection, 0u);
}

// Checks the defaults through pluginAboutInfo directly, then checks what the box shows for them.
TEST(PluginAbout, SilentPluginGetsEmptyTextsAndNoLicenses)
{
    SilentService silent;
    const PluginAboutInfo info = pluginAboutInfo(&silent);
    EXPECT_TRUE(info.name.isEmpty());
    EXPECT_TRUE(info.version.isEmpty());
    EXPECT_FALSE(info.beta);

    std::wstring version;
    bool licenseButton = true;
    DialogScript script(kPluginCaption, [&](HWND dialog) {
        version = itemText(dialog, kPluginVersion);
        licenseButton = IsWindowVisible(GetDlgItem(dialog, kPluginLicensesButton)) != FALSE;
        postCommand(dialog, IDOK);
    });
    showPluginAboutDialog(nullptr, &silent);
    ASSERT_TRUE(script.found());
    // With no version answered, the prefix is still written, trailing space included.
    EXPECT_EQ(version, L"Version ");
    EXPECT_FALSE(licenseButton);
}

// Rectangles as laid out: frame in screen coordinates, text and ok in dialog client coordinates.
// Next to them are the resource positions and the line height, in pixels.
struct BoxGeometry
{
    RECT frame = {};
    RECT text = {};
    RECT ok = {};
    int textTop = 0;
    int textHeight = 0;
    int okTop = 0;
    int lineHeight = 0;
};

// Shows the box with only a description set and returns the measured layout. The fields stay zero
// if the dialog never appears, and the EXPECT reports that failure.
BoxGeometry geometryWith(const char* description)
{
    TestComponentService service;
    service.description = description;
    BoxGeometry geometry;
    DialogScript script(kPluginCaption, [&](HWND dialog) {
        GetWindowRect(dialog, &geometry.frame);
        geometry.text = itemRect(dialog, kPluginDescription);
        geometry.ok = itemRect(dialog, IDOK);
        // Where the resource puts them.
        // Where the resource puts them: the dialog manager maps position and
        // size apart.
        geometry.textTop = dialogUnits(dialog, 0, 62, 0, 0).top;
        // Only a size is mapped here, so the result is read from bottom, with top staying 0.
        geometry.textHeight = dialogUnits(dialog, 0, 0, 0, 36).bottom;
        geometry.okTop = dialogUnits(dialog, 0, 110, 0, 0).top;
        // Line height of the description control's own font, which is the unit the box grows by.
        geometry.lineHeight = lineHeightOf(GetDlgItem(dialog, kPluginDescription));
        postCommand(dialog, IDOK);
    });
    showPluginAboutDialog(nullptr, &service);
    EXPECT_TRUE(script.found());
    return geometry;
}

// A one-line description must leave the resource layout as it is. Forty lines must stretch the
// text and push OK and the frame by exactly eight line heights.
TEST(PluginAbout, LongTextGrowsTheBoxByAtMostEightLines)
{
    const BoxGeometry shortText = geometryWith("One line.");
    EXPECT_EQ(shortText.text.bottom - shortText.text.top, shortText.textHeight);
    EXPECT_EQ(shortText.ok.top, shortText.okTop);

    std::string lines;
    // Forty lines is far past the limit, so the growth is capped rather than fitted to the text.
    for (int i = 0; i < 40; ++i)
        lines += "Line " + std::to_string(i) + "\n";
    const BoxGeometry longText = geometryWith(lines.c_str());
    // With a 16-pixel line height, for example, extra is 128 pixels.
    const int extra = 8 * longText.lineHeight;
    // A zero line height would make the comparisons below pass trivially, so it is asserted first.
    ASSERT_GT(longText.lineHeight, 0);
    EXPECT_EQ(longText.text.bottom - longText.text.top, longText.textHeight + extra);
    // The description keeps its resource top; only its bottom moves.
    EXPECT_EQ(longText.text.top, longText.textTop);
    EXPECT_EQ(longText.ok.top, longText.okTop + extra);
    EXPECT_EQ(longText.frame.bottom - longText.frame.top, shortText.frame.bottom - shortText.frame.top + extra);
    // The frame grows evenly above and below: its top rises by half the extra, for example 64
    // pixels for 128.
    EXPECT_EQ(longText.frame.top, shortText.frame.top - extra / 2);
}

TEST(TextDialog, LineFeedsBecomeCarriageReturnLineFeeds)
{
    struct Case { const char* text; const wchar_t* shown; };
    // A bare CR is dropped, LF becomes CRLF, an existing CRLF stays one pair, an empty string
    // stays empty, and non-ASCII UTF-8 comes out as UTF-16.
    const Case cases[] = {
        {"a\nb", L"a\r\nb"}, {"a\r\nb", L"a\r\nb"}, {"a\rb", L"ab"}, {"\n\n", L"\r\n\r\n"},
        {"", L""}, {"caf\xC3\xA9\n", L"caf\xE9\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editControlText(c.text), c.shown) << c.text;
}

// The licence button as drawn: its text in blue on white, red while pressed.
TEST(LinkButton, DrawsItsTextAsALink)
{
    // A popup owner-draw button that is never shown. It only supplies the hwndItem of the
    // DRAWITEMSTRUCT.
    HWND button = CreateWindowExW(0, L"BUTTON", L"Licenses", WS_POPUP | BS_OWNERDRAW, 0, 0, 80, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    for (const bool pressed : {false, true}) {
        // Draws into an 80x20 screen-compatible memory bitmap, so the pixels can be read back with
        // GetPixel without showing anything.
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 20);
        ReleaseDC(nullptr, screen);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = {0, 0, 80, 20};
        // ODS_SELECTED is the pressed state that switches the ink from blue to red.
        item.itemState = pressed ? ODS_SELECTED : 0;
        // TRUE tells the dialog manager that the WM_DRAWITEM was handled.
        EXPECT_EQ(drawLinkButton(nullptr, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);

        // A pixel counts only on an exact colour match, so blended edge pixels of the glyphs are
        // not counted.
        const COLORREF ink = pressed ? RGB(220, 0, 0) : RGB(0, 0, 220);
        int inked = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 80; ++x)
                inked += GetPixel(dc, x, y) == ink ? 1 : 0;
        }
        // The top-right corner is expected to keep the white background.
        EXPECT_EQ(GetPixel(dc, 79, 0), RGB(255, 255, 255)) << pressed;
        // The underline alone is as wide as the text.
        EXPECT_GT(inked, 20) << pressed;
        // The old object is selected back before the bitmap is deleted, since GDI does not delete
        // a bitmap still selected into a DC.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Anything else is left to the dialog manager.
    EXPECT_EQ(drawLinkButton(nullptr, WM_PAINT, 0, 0), FALSE);
    DestroyWindow(button);
}

}
