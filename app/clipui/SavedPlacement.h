#pragma once

class IniFile;

// A window's last placement as the main section keeps it: "<prefix>width"
// and "<prefix>height" (0: none saved), and "<prefix>x" and "<prefix>y",
// which are a position only when both are there (written empty when no
// position is known).
struct SavedPlacement
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool positionKnown = false;
};

SavedPlacement readSavedPlacement(const IniFile& ini, const char* section, const char* prefix);
void writeSavedPlacement(const IniFile& ini, const char* section, const char* prefix, const SavedPlacement& placement);
