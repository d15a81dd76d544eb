#include "wnd/menu/SubmenuAim.h"

namespace {

// The z component of (b - a) x (p - a): its sign says on which side of the
// line from a to b the point p lies.
long long crossAt(POINT a, POINT b, POINT p)
{
    return static_cast<long long>(b.x - a.x) * (p.y - a.y) - static_cast<long long>(b.y - a.y) * (p.x - a.x);
}

}

bool submenuAimHolds(POINT previous, POINT current, const RECT& menu, const RECT& submenu)
{
    // Centres doubled: halves would round.
    const bool toTheRight = submenu.left + submenu.right > menu.left + menu.right;
    if (toTheRight ? current.x < previous.x : current.x > previous.x)
        return false;
    const LONG nearX = toTheRight ? submenu.left : submenu.right;
    const POINT top = {nearX, submenu.top};
    const POINT bottom = {nearX, submenu.bottom};
    const long long c1 = crossAt(previous, top, current);
    const long long c2 = crossAt(top, bottom, current);
    const long long c3 = crossAt(bottom, previous, current);
    return (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
}
