#pragma once

// The main loop of the UI thread: one message per pass, then 20 ms of
// sleep, until the application object is asked to quit or WM_QUIT arrives.
// Every timer and window message of the program arrives through it; menus
// and modal dialogs run loops of their own inside a handler.
void runMainLoop();
