/*
 * Holds at most one loaded module per object. Opening frees any current module first, then turns
 * the UTF-8 name into a long wide path and loads it. Symbols are looked up only while a module is
 * held.
 */
#include "api/service/Library.h"

#include "base/Assert.h"
#include "base/LongPathName.h"

bool Library::openModule(const char* newName)
{
    // Opening with no new name while a module is loaded keeps that module and does not reload it.
    if (m_module.isValid() && newName == nullptr)
        return true;
    closeModule();
    if (newName != nullptr) {
        m_name = newName;
        onNameChanged();
    }
    const char* n = m_name.getValue();
    if (!KO_ASSERT(n != NULL))
        return false;

    LongPathName path(n);
    // When the path cannot be formed, nothing is loaded and the call answers false.
    if (path.isValid())
        m_module.reset(LoadLibraryW(path.wideForm()));
    return m_module.isValid();
}

void* Library::findSymbol(const char* procname)
{
    if (!KO_ASSERT(procname != NULL) || !m_module.isValid())
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(m_module.get(), procname));
}

void Library::closeModule()
{
    m_module.reset();
}
