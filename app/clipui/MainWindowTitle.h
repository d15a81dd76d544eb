#pragma once

// The class of the hidden main window. Together with the title below it marks
// a running instance of the program.
#define QUIBO_CLASS "QUIBO_CLASS"

// "QUIBO_MAIN", or "QUIBO_MAIN [P:<base folder>]" when portable, so that a
// portable and an installed copy of one program file run side by side. The
// text stays valid for the run.
const char* getMainWindowTitle();
