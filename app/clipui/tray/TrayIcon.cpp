/*
 * Keeps one notification-area icon in step with the shell. Every change fills a fresh
 * NOTIFYICONDATAW from the object's fields (window, id, callback message, shown icon, tip) and
 * sends it through notifyIcon, which a test hook can replace. The tip is shortened by code points
 * when stored and again by UTF-16 units when sent. A badge is drawn into a new icon built from the
 * base icon's pixels; the object owns that icon and destroys it when the badge changes or the
 * object goes away.
 */
#include "clipui/tray/TrayIcon.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "base/string/EncodedStr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

// Tips longer than 64 code points keep 61 and gain "...", which gives exactly 64.
constexpr int kTipCharacters = 64;
constexpr int kTipKeptCharacters = 61;
// 127 wide units plus the terminator fill the 128 entries of szTip.
constexpr size_t kTipUnits = 127;
// Passed with NIM_SETVERSION after each add.
constexpr UINT kTrayBehaviourVersion = 3;

ShellNotifyIconCall g_shellNotifyIconCall = nullptr;

// A null hook means the real shell call.
BOOL notifyIcon(DWORD message, NOTIFYICONDATAW* data)
{
    return g_shellNotifyIconCall != nullptr ? g_shellNotifyIconCall(message, data) : Shell_NotifyIconW(message, data);
}

// The first count code points of UTF-8 text (a code point starts at every
// byte that is not a continuation byte).
String firstCodePoints(const char* text, int count)
{
    const char* end = text;
    int seen = 0;
    while (*end != '\0') {
        if ((static_cast<unsigned char>(*end) & 0xC0) != 0x80) {
            if (seen == count)
                break;
            ++seen;
        }
        ++end;
    }
    String out;
    out.setN(text, static_cast<size_t>(end - text));
    return out;
}

// Counts only bytes that are not continuation bytes, which is one per code point of valid UTF-8.
int codePointCount(const char* text)
{
    int count = 0;
    for (const char* p = text; *p != '\0'; ++p)
        count += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// floor(x + 0.5) rounds halves upward: 2.5 gives 3 and -0.5 gives 0.
long roundHalfUp(double value)
{
    return static_cast<long>(std::floor(value + 0.5));
}

// Succeeds only when every row was copied, into the layout that topDownBitmapInfo describes.
bool readBitmapPixels(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint32_t>& pixels)
{
    BITMAPINFO info = topDownBitmapInfo(width, height);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
}

struct IconBitmaps
{
    ScopedGdiObject<HBITMAP> color;
    ScopedGdiObject<HBITMAP> mask;
    int width = 0;
    int height = 0;
};

// GetIconInfo hands back bitmaps the caller must delete. Putting them into the scoped holders
// before any check frees them on every early return. An icon without a colour bitmap fails, and
// the size comes from the colour bitmap.
bool iconBitmaps(HICON icon, IconBitmaps& bitmaps)
{
    ICONINFO info = {};
    if (icon == nullptr || GetIconInfo(icon, &info) == FALSE)
        return false;
    bitmaps.color.reset(info.hbmColor);
    bitmaps.mask.reset(info.hbmMask);
    BITMAP color = {};
    if (!bitmaps.color || !bitmaps.mask || GetObjectW(bitmaps.color.get(), sizeof(color), &color) == 0)
        return false;
    bitmaps.width = color.bmWidth;
    bitmaps.height = color.bmHeight;
    return bitmaps.width >= 1 && bitmaps.height >= 1;
}

}

ShellNotifyIconCall setShellNotifyIconCall(ShellNotifyIconCall call)
{
    const ShellNotifyIconCall previous = g_shellNotifyIconCall;
    g_shellNotifyIconCall = call;
    return previous;
}

// The version is set even when the add failed; only the add's result is returned.
bool TrayIconAdd(NOTIFYICONDATAW& data)
{
    data.uFlags |= NIF_MESSAGE | NIF_ICON | NIF_TIP;
    const bool added = notifyIcon(NIM_ADD, &data) != FALSE;
    data.uVersion = kTrayBehaviourVersion;
    notifyIcon(NIM_SETVERSION, &data);
    return added;
}

TrayIcon::TrayIcon(HWND window, UINT id, UINT callbackMessage, HICON icon)
    : m_window(window), m_id(id), m_callbackMessage(callbackMessage), m_icon(icon)
{
    NOTIFYICONDATAW data;
    fill(data, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_added = TrayIconAdd(data);
}

void TrayIcon::addAgain()
{
    NOTIFYICONDATAW data;
    fill(data, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_added = TrayIconAdd(data);
    // The shell also announces a new taskbar when it kept its icons (a
    // change of the display's scale, say): the add then fails because the
    // icon is there, and bringing it up to date is all that is left to do.
    if (!m_added) {
        fill(data, NIF_MESSAGE | NIF_ICON | NIF_TIP);
        m_added = notifyIcon(NIM_MODIFY, &data) != FALSE;
    }
}

// Deleting needs only the window and id, so no flags are set. The base icon belongs to the caller
// and is left alone.
TrayIcon::~TrayIcon()
{
    NOTIFYICONDATAW data;
    fill(data, 0);
    notifyIcon(NIM_DELETE, &data);
    if (m_badged != nullptr)
        DestroyIcon(m_badged);
}

void TrayIcon::fill(NOTIFYICONDATAW& data, UINT flags) const
{
    std::memset(&data, 0, sizeof(data));
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = m_id;
    data.uFlags = flags;
    data.uCallbackMessage = m_callbackMessage;
    data.hIcon = shownIcon();
    const EncodedStr wide(m_tip.getValueSafe());
    const wchar_t* tip = wide.wideOrDefault(L"");
    size_t units = std::wcslen(tip);
    // If the 127th unit is a high surrogate, its low half would be the 128th unit, so both are
    // dropped and 126 units stay.
    if (units > kTipUnits) {
        units = kTipUnits;
        // A surrogate pair is kept whole or not at all.
        if (tip[units - 1] >= 0xD800 && tip[units - 1] <= 0xDBFF)
            --units;
    }
    std::memcpy(data.szTip, tip, units * sizeof(wchar_t));
    data.szTip[units] = L'\0';
}

void TrayIcon::setTip(const char* text)
{
    const char* value = text != nullptr ? text : "";
    // For example, 70 code points become 61 plus "..."; exactly 64 stay as they are.
    if (codePointCount(value) > kTipCharacters) {
        m_tip = firstCodePoints(value, kTipKeptCharacters);
        m_tip.cat("...");
    } else {
        m_tip = value;
    }
    NOTIFYICONDATAW data;
    fill(data, NIF_TIP);
    notifyIcon(NIM_MODIFY, &data);
}

void TrayIcon::setBadge(int badge)
{
    // The same badge makes no shell call. If composing fails, m_badged is null and the base icon
    // is shown.
    if (badge == m_badge)
        return;
    m_badge = badge;
    if (m_badged != nullptr)
        DestroyIcon(m_badged);
    m_badged = badge != kTrayBadgeNone ? composeBadgedIcon(m_icon, badge) : nullptr;
    NOTIFYICONDATAW data;
    fill(data, NIF_ICON);
    notifyIcon(NIM_MODIFY, &data);
}

void drawTrayBadge(uint32_t* pixels, int width, int height, int badge)
{
    // The disc is 9 px for widths up to 16, otherwise 9/16 of the width (32 gives 18). It touches
    // the bottom-right corner, and its ring is 1.4 px wide measured from pixel centres.
    const double diameter = width <= 16 ? 9.0 : width * 9.0 / 16.0;
    const double radius = diameter / 2;
    const double centreX = width - radius;
    const double centreY = height - radius;
    const double inner = radius - 1.4;
    const uint32_t fill = badge == kTrayBadgePaused ? 0xFFE0A000u : 0xFFDC2828u;
    const auto distance = [&](int x, int y) { return std::hypot(x + 0.5 - centreX, y + 0.5 - centreY); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = distance(x, y);
            if (d <= radius)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    d >= inner ? 0xFFFFFFFFu : fill;
        }
    }
    if (badge != kTrayBadgePaused)
        return;
    // The pause sign is two bars, each bar wide with a gap of the same width, 3 bars wide in all,
    // centred on the disc and clipped to the bitmap and the ring's inside. At 16 px: diameter 9,
    // bar 1, height 4, so left is round(10) = 10 and columns 10 and 12 are drawn; top is
    // round(9.5) = 10, giving rows 10 to 13.
    const long bar = std::max(1L, roundHalfUp(diameter / 9));
    const long signHeight = std::max(3L, roundHalfUp(4 * diameter / 9));
    const long left = roundHalfUp(centreX - 1.5 * static_cast<double>(bar));
    const long top = roundHalfUp(centreY - static_cast<double>(signHeight) / 2);
    for (long y = top; y < top + signHeight; ++y) {
        for (long x = left; x < left + 3 * bar; ++x) {
            const bool middle = x >= left + bar && x < left + 2 * bar;
            if (middle || x < 0 || y < 0 || x >= width || y >= height || distance(static_cast<int>(x), static_cast<int>(y)) >= inner)
                continue;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0xFF202020u;
        }
    }
}

// The size is written even when reading failed and pixels are empty; it is left untouched if the
// icon's bitmaps cannot be got.
std::vector<uint32_t> iconPixels(HICON icon, int* width, int* height)
{
    std::vector<uint32_t> pixels;
    IconBitmaps bitmaps;
    if (!iconBitmaps(icon, bitmaps))
        return pixels;
    HDC screen = GetDC(nullptr);
    const bool read = readBitmapPixels(screen, bitmaps.color.get(), bitmaps.width, bitmaps.height, pixels);
    ReleaseDC(nullptr, screen);
    if (!read)
        pixels.clear();
    *width = bitmaps.width;
    *height = bitmaps.height;
    return pixels;
}

HICON composeBadgedIcon(HICON base, int badge)
{
    IconBitmaps bitmaps;
    if (badge == kTrayBadgeNone || !iconBitmaps(base, bitmaps))
        return nullptr;
    const int width = bitmaps.width;
    const int height = bitmaps.height;
    std::vector<uint32_t> color;
    std::vector<uint32_t> mask;
    HDC screen = GetDC(nullptr);
    const bool read = readBitmapPixels(screen, bitmaps.color.get(), width, height, color) &&
                      readBitmapPixels(screen, bitmaps.mask.get(), width, height, mask);
    ReleaseDC(nullptr, screen);
    if (!read)
        return nullptr;
    bool hasAlpha = false;
    for (uint32_t pixel : color)
        hasAlpha = hasAlpha || (pixel >> 24) != 0;
    // Without any alpha, the mask decides: a black mask pixel becomes opaque and any other becomes
    // transparent. For example, 0x00112233 over a black mask becomes 0xFF112233.
    if (!hasAlpha) {
        for (size_t i = 0; i < color.size(); ++i)
            color[i] = (color[i] & 0x00FFFFFFu) | ((mask[i] & 0x00FFFFFFu) == 0 ? 0xFF000000u : 0);
    }
    drawTrayBadge(color.data(), width, height, badge);

    void* bits = nullptr;
    ScopedGdiObject<HBITMAP> colorBitmap(createTopDownDibSection(width, height, &bits));
    if (!colorBitmap || bits == nullptr)
        return nullptr;
    std::memcpy(bits, color.data(), color.size() * sizeof(uint32_t));
    // Finishes pending GDI work before the section's bits are used for the icon.
    GdiFlush();
    // An all-opaque mask: the colour pixels' alpha decides.
    const std::vector<uint8_t> maskBits(static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height), 0);
    ScopedGdiObject<HBITMAP> maskBitmap(CreateBitmap(width, height, 1, 1, maskBits.data()));
    if (!maskBitmap)
        return nullptr;
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = colorBitmap.get();
    info.hbmMask = maskBitmap.get();
    // CreateIconIndirect copies the bitmaps, so the scoped ones can be freed when this returns.
    return CreateIconIndirect(&info);
}
