#pragma once

// The files suite runs with the framework started, as the program does:
// paths and INI texts convert through the string-converter service.

// Stops the framework for the life of a scope and starts it again after, for
// tests of what happens without the converter.
class FrameworkStopped
{
public:
    FrameworkStopped();
    ~FrameworkStopped();
    FrameworkStopped(const FrameworkStopped&) = delete;
    FrameworkStopped& operator=(const FrameworkStopped&) = delete;
};
