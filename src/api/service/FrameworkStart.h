#pragma once

#include <windows.h>

// Brings the framework up: the application object, the service manager, the
// application API service, then the static service modules (the system pass,
// then the user pass), and last the program folder. Answers 1.
int startFrameworkApis(HINSTANCE instance, const GUID& appGuid, const char* commandLine);

// Takes it down again in reverse: the user modules, the system modules, the
// application API service, the service manager, the application object.
// The framework may be started again afterwards. Answers 1.
int stopFrameworkApis();
