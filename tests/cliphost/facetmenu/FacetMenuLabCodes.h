#pragma once

// The facet-menu providers of the test plug-in "menu_lab.koc", beside its
// popup modifiers: three providers ('qb07') whose answers the tests
// configure through their own service ('qfml'), and which record what the
// host asked of them. The configuration passes as these plain structures,
// which the plug-in copies.

#include "api/service/ServiceType.h"

inline constexpr FourCC kFacetMenuLabServiceType = makeFourCC("qfml");
inline constexpr int kFacetMenuLabProviders = 3;
inline constexpr int kFacetMenuLabItems = 4;
inline constexpr int kFacetMenuLabNameSize = 400;
// An answer the provider leaves unanswered.
inline constexpr int kFacetMenuLabUnanswered = -1000;

struct FacetMenuLabProvider
{
    // Code 40: the name; unanswered when answersName is false, null when
    // nullName is set.
    char name[kFacetMenuLabNameSize] = {};
    bool answersName = true;
    bool nullName = false;
    int kind = 1;                         // code 50
    int wants = 1;                        // code 10
    // On code 10 the provider reads the context's content (code 30) and
    // keeps what it found in its statistics.
    bool readsContent = false;
    // On code 20 it appends these items (code 30 of the handler, flags 0).
    int itemCount = 0;
    int itemIds[kFacetMenuLabItems] = {};
    char itemTexts[kFacetMenuLabItems][32] = {};
};

struct FacetMenuLabStats
{
    int wantsAsked = 0;                    // code 10
    int itemsAsked = 0;                    // code 20
    int chosen = 0;                        // code 30
    int lastChosenId = -1;
    void* lastHandler = nullptr;
    void* lastContext = nullptr;           // of codes 10, 20 and 30
    bool contentRead = false;
    char contentText[64] = {};
    int contextOrigin = -1;                // code 40 of the context at code 10
};

enum FacetMenuLabCode : int
{
    // Every provider back to the defaults (no name, so none takes part);
    // statistics cleared.
    FACET_MENU_LAB_RESET = 10,
    // Params: int provider, const FacetMenuLabProvider*.
    FACET_MENU_LAB_SET_PROVIDER = 20,
    // Params: int provider, FacetMenuLabStats* (copied out).
    FACET_MENU_LAB_STATS = 30,
};
