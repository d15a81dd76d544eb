#pragma once

#include <windows.h>

class ClipboardUI;

// The application object: it starts the framework, reads the command line,
// keeps the program to one running instance, builds every singleton in a
// fixed order, runs the main loop and takes everything down again in the
// reverse order. One instance lives on the stack of WinMain; it owns COM
// (single-threaded) for the whole run.
class Quibo
{
public:
    Quibo();
    virtual ~Quibo();
    Quibo(const Quibo&) = delete;
    Quibo& operator=(const Quibo&) = delete;

    // 1 after a run through the main loop and the shutdown; 0 when the start
    // ended early (the framework refused to start, the program's folder was
    // not found, an invalid install request, a hand-over to the running
    // instance). commandLine goes to the framework.
    int run(HINSTANCE instance, const char* commandLine);

    // Owned; null before start-up creates it and after shutdown deleted it.
    ClipboardUI* m_ui = nullptr;

private:
    void startSingletons(int restart, int requestResult, const char* identifier);
    void shutDown();

    bool m_comInitialised = false;
};

// The one application object; the plug-in host and the Search & Manage
// window reach ClipboardUI through it.
extern Quibo* g_quibo;
