#pragma once

#include "base/ScopedHandles.h"
#include "base/string/String.h"

// One dynamic library, by its UTF-8 path.
class Library
{
public:
    explicit Library(const char* name) : m_name(name) {}
    virtual ~Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Loads the library (another one when newName is given, freeing the old
    // one); true when a module is held afterwards.
    bool openModule(const char* newName = nullptr);
    void* findSymbol(const char* procname);
    void closeModule();

    HMODULE module() const { return m_module.get(); }
    const char* name() const { return m_name.getValueSafe(); }

protected:
    virtual void onNameChanged() {}

private:
    String m_name;
    ScopedLibrary m_module;
};
