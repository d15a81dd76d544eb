#pragma once

#include "api/service/Dispatchable.h"

#include <windows.h>

// A drawing surface as the drawing code sees it: every property is read by
// message code, so that any canvas, ours or one handed over by a plug-in,
// answers the same questions the same way.
class CanvasBase : public Dispatchable
{
public:
    static constexpr int kCodeDeviceContext = 100;  // result HDC, null until attached
    static constexpr int kCodeOwnerWindow = 200;    // result HWND
    static constexpr int kCodeBits = 300;           // result void*: top-down 32-bit pixels, or null
    static constexpr int kCodeOffsets = 400;        // parameters int* x, int* y
    static constexpr int kCodeKindFlag = 500;       // result int: 1 for a BltCanvas
    static constexpr int kCodeDimensions = 600;     // parameters int* width, int* height, int* pitch (each may be null)
    static constexpr int kCodeTextFace = 700;       // result const char*
    static constexpr int kCodeTextSize = 710;       // result int, like every text property up to 790
    static constexpr int kCodeTextBold = 720;
    static constexpr int kCodeTextItalic = 730;
    static constexpr int kCodeTextAlignment = 740;  // 0 left, 1 centred, 2 right
    static constexpr int kCodeTextUnderline = 750;
    static constexpr int kCodeTextColour = 760;
    static constexpr int kCodeTextStrikeOut = 770;
    static constexpr int kCodeTextAntialias = 780;
    static constexpr int kCodeTextShadow = 790;
    static constexpr int kCodeClipBox = 800;        // parameter RECT*; result the GetClipBox region type
    static constexpr int kCodeExtraValue = 900;     // result int

    ~CanvasBase() override = default;

    // Readers over the codes; a code the canvas does not answer reads as
    // null, 0 or an empty text.
    HDC deviceContext() { return dispatchCall<HDC>(this, kCodeDeviceContext, nullptr); }
    void* bits() { return dispatchCall<void*>(this, kCodeBits, nullptr); }
    int kindFlag() { return dispatchCall<int>(this, kCodeKindFlag, 0); }
    const char* textFace() { return dispatchCall<const char*>(this, kCodeTextFace, ""); }
    // code: one of kCodeTextSize .. kCodeTextShadow.
    int textProperty(int code) { return dispatchCall<int>(this, code, 0); }
    int extraValue() { return dispatchCall<int>(this, kCodeExtraValue, 0); }

    void offsets(int* x, int* y)
    {
        setIfGiven(x, 0);
        setIfGiven(y, 0);
        dispatchCallNoResult(this, kCodeOffsets, x, y);
    }

    void dimensions(int* width, int* height, int* pitch)
    {
        setIfGiven(width, 0);
        setIfGiven(height, 0);
        setIfGiven(pitch, 0);
        dispatchCallNoResult(this, kCodeDimensions, width, height, pitch);
    }

    // The clip box into box and the region type (NULLREGION, SIMPLEREGION,
    // COMPLEXREGION; ERROR when unknown).
    int clipBox(RECT* box) { return dispatchCall<int>(this, kCodeClipBox, ERROR, box); }

private:
    static void setIfGiven(int* out, int value)
    {
        if (out != nullptr)
            *out = value;
    }
};
