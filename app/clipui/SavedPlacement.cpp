/*
 * Reads and writes a window's placement as four keys, each named by the prefix plus a suffix.
 * Width and height always round-trip as integers. The position keys are written empty when the
 * position is unknown, and a read treats the position as unknown unless both keys have values.
 */
#include "clipui/SavedPlacement.h"

#include "base/IniFile.h"
#include "base/string/String.h"

namespace {

String placementKey(const char* prefix, const char* name)
{
    // Plain concatenation without a separator: the prefix "dlg" gives "dlgwidth".
    return StringPrintf("%s%s", prefix, name);
}

}

SavedPlacement readSavedPlacement(const IniFile& ini, const char* section, const char* prefix)
{
    SavedPlacement placement;
    placement.width = ini.getInt(section, placementKey(prefix, "width").getValue(), 0);
    placement.height = ini.getInt(section, placementKey(prefix, "height").getValue(), 0);
    const String x = placementKey(prefix, "x");
    const String y = placementKey(prefix, "y");
    // A position written empty, or only half of one, is no position.
    placement.positionKnown = ini.hasValue(section, x.getValue()) && ini.hasValue(section, y.getValue());
    // Read even when the position is unknown, which gives 0 there, so callers must test
    // positionKnown.
    placement.x = ini.getInt(section, x.getValue(), 0);
    placement.y = ini.getInt(section, y.getValue(), 0);
    return placement;
}

void writeSavedPlacement(const IniFile& ini, const char* section, const char* prefix, const SavedPlacement& placement)
{
    ini.setInt(section, placementKey(prefix, "width").getValue(), placement.width);
    ini.setInt(section, placementKey(prefix, "height").getValue(), placement.height);
    const String x = placementKey(prefix, "x");
    const String y = placementKey(prefix, "y");
    if (placement.positionKnown) {
        ini.setInt(section, x.getValue(), placement.x);
        ini.setInt(section, y.getValue(), placement.y);
    } else {
        // Empty strings, rather than zeros, make a later read see no position instead of (0, 0).
        ini.setString(section, x.getValue(), "");
        ini.setString(section, y.getValue(), "");
    }
}
