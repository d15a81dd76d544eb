#pragma once

// The test plug-in "menu_lab.koc": two popup modifiers ('qb04') that follow
// a script the tests hand them through the lab's own service ('qmlb') and
// log every code the program sends them. It links nothing of the program;
// scripts and logs pass as these plain structures, which the plug-in copies.

#include "api/service/ServiceType.h"

#include <windows.h>

inline constexpr FourCC kMenuLabServiceType = makeFourCC("qmlb");
inline constexpr int kMenuLabModifiers = 2;
inline constexpr int kMenuLabBuildSteps = 16;
inline constexpr int kMenuLabReactionSteps = 4;
// Handlers of submenus the script made, kept by slot.
inline constexpr int kMenuLabSlots = 8;
inline constexpr int kMenuLabEvents = 256;
inline constexpr int kMenuLabTextSize = 64;
// The handler of the menu being built (code 10 or 20), rather than a slot.
inline constexpr int kMenuLabTop = -1;

// One call the plug-in makes on a handler: the handler's code (10 to 80).
struct MenuLabStep
{
    int code = 0;
    // The handler called: kMenuLabTop or a slot.
    int on = kMenuLabTop;
    int flags = 0;
    int id = 0;
    char text[kMenuLabTextSize] = {};
    // Codes 20 and 40 keep the new handler in this slot; code 70 releases
    // the handler of this slot.
    int slot = -1;
    // Code 80: the hosted entry handle and the key (null when nullKey).
    void* entry = nullptr;
    char key[kMenuLabTextSize] = {};
    bool nullKey = true;
    // The argument whose element of the parameter array the call passes as
    // null instead of pointing at it; -1 for none.
    int nullParam = -1;
};

// How a modifier answers code 60.
enum MenuLabMnemonicAnswer : int
{
    LAB_MNEMONIC_UNHANDLED = 0,
    LAB_MNEMONIC_THROUGH_RESULT = 1,
    LAB_MNEMONIC_THROUGH_PARAMETER = 2,
};

struct MenuLabScript
{
    // Run on code 10 or 20.
    MenuLabStep build[kMenuLabBuildSteps];
    // Each run once, at the first code 30, 70, 60 or 80.
    MenuLabStep onChosen[kMenuLabReactionSteps];
    MenuLabStep onClosed[kMenuLabReactionSteps];
    MenuLabStep onMnemonic[kMenuLabReactionSteps];
    MenuLabStep onHighlighted[kMenuLabReactionSteps];
    int mnemonicChar = 0;
    int mnemonicId = -1;
    int mnemonicAnswer = LAB_MNEMONIC_UNHANDLED;
    // Code 40's answer.
    int width = 0;
    int height = 0;
    // The code after whose handling the modifier lets a C++ exception out.
    int throwAfter = 0;
};

// One code a modifier received.
struct MenuLabEvent
{
    int modifier = -1;
    int code = 0;
    int id = -1;
    // Codes 10, 20 and 70: the handler given.
    void* handler = nullptr;
    // Codes 50 and 80: the rectangle.
    RECT rect = {};
    // Code 20: countTopItems and traySubmenu; 50: the state; 60: the char.
    int a = 0;
    int b = 0;
};

struct MenuLabLog
{
    int count = 0;
    MenuLabEvent events[kMenuLabEvents];
};

enum MenuLabCode : int
{
    // Empty scripts, the log cleared, every slot forgotten.
    MENU_LAB_RESET = 10,
    // Params: int modifier, const MenuLabScript*.
    MENU_LAB_SET_SCRIPT = 20,
    // Params: MenuLabLog* (copied out).
    MENU_LAB_LOG = 30,
    // Params: int modifier, int slot (kMenuLabTop for the last top handler).
    // Result: the handler (void*).
    MENU_LAB_HANDLER = 40,
};
