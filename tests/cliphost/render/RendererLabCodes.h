#pragma once

// The test plug-in "renderer_lab.koc": three renderer providers ('qb06')
// whose answers, and the renderers and instances they hand out, the tests
// configure through the lab's own service ('qrlb'). It links nothing of the
// program; the configuration passes as these plain structures, which the
// plug-in copies.

#include "api/service/ServiceType.h"

#include <windows.h>

inline constexpr FourCC kRendererLabServiceType = makeFourCC("qrlb");
inline constexpr int kLabProviders = 3;
inline constexpr int kLabRenderers = 192;
inline constexpr int kLabTextSize = 300;
inline constexpr int kLabRanks = 4;
inline constexpr int kLabProviderSlots = 66;
// An answer the object leaves unanswered.
inline constexpr int kLabUnanswered = -1000;

struct LabRank
{
    char format[64] = {};
    int rank = kLabUnanswered;
};

struct LabRendererConfig
{
    GUID guid = {};
    bool answersGuid = true;
    char displayName[kLabTextSize] = {};
    bool answersDisplayName = true;
    int role = 1;               // kLabUnanswered: unanswered
    int kinds = 3;              // kLabUnanswered: unanswered
    LabRank ranks[kLabRanks];   // code 50 answers the rank of a listed format
    int probe = kLabUnanswered;  // code 60's answer for bytes starting with probePrefix
    char probePrefix[64] = {};
    int canRender = 1;          // code 80
    bool makesInstances = true;  // code 70 answers null when false
    int throwOn = 0;            // a renderer code that throws a C++ exception

    // The instances it makes.
    int capabilities = 1;       // code 10
    char text[kLabTextSize] = {};
    bool answersText = true;    // code 20 (the text, null when empty)
    int width = 0;              // codes 30 and 40
    int height = 0;
    int bitmapKind = kLabUnanswered;  // code 60
    int background = kLabUnanswered;  // code 70
    // Code 50 fills the left half of the rectangle with this colour and
    // alpha, straight into the 32-bit DIB section selected into the DC.
    COLORREF colour = RGB(200, 40, 40);
    int alpha = 255;
    int instanceThrowOn = 0;
};

struct LabProviderConfig
{
    char id[kLabTextSize] = {};
    bool answersId = true;
    char name[kLabTextSize] = {};
    bool answersName = true;
    int count = 0;
    bool answersCount = true;
    // The lab renderer each index hands out; -1 answers null.
    int renderers[kLabProviderSlots] = {};
    int throwOn = 0;
    int throwAtIndex = -1;      // code 40 throws for this index
};

// What a renderer saw.
struct LabRendererStats
{
    int instancesMade = 0;
    int instancesReleased = 0;
    int canRenderAsked = 0;
    int draws = 0;
    // The content of the last code 70, as its adapter answered.
    int form = -2;
    int size = -2;
    int width = -2;
    int height = -2;
    char formatName[kLabTextSize] = {};
    char text[kLabTextSize] = {};
    bool textIsNull = true;
    bool dataIsText = false;       // code 30 answered code 50's pointer
    bool zeroAfterData = false;    // the byte after the data is zero
    bool pixelsPresent = false;
};

// In a program that cannot configure the lab (a run of quibo.exe), the
// environment variable names a label: the lab then starts with provider 0
// offering renderer 0, which accepts any text for the entry view and gives
// that label. Its GUID:
inline constexpr char kLabLabelVariable[] = "QUIBO_RENDERER_LAB_LABEL";
inline constexpr GUID kLabLabellerGuid = {0xA0000000, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};

enum RendererLabCode : int
{
    // Every provider offers nothing; every renderer is configured empty;
    // statistics are cleared.
    LAB_RESET = 10,
    // Params: int provider, const LabProviderConfig*.
    LAB_SET_PROVIDER = 20,
    // Params: int renderer, const LabRendererConfig*.
    LAB_SET_RENDERER = 30,
    // Params: int renderer, LabRendererStats* (copied out).
    LAB_STATS = 40,
    // Params: int renderer. Result: the renderer object (void*).
    LAB_RENDERER_OBJECT = 50,
    // Result int: instances made and not yet released.
    LAB_LIVE_INSTANCES = 60,
};
