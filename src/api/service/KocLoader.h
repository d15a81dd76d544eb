#pragma once

#include "api/service/koContainer.h"
#include "base/PtrList.h"
#include "base/string/String.h"

// Loads every component library of one folder under the current directory
// (the base folder at start-up), lets each publish its services and then
// tells them all that everything is loaded. Deleting the loader tells every
// component twice (shut down, then unload) and frees the libraries, in load
// order. UI thread only.
class KocLoader
{
public:
    KocLoader(const char* folder, const char* mask, const PluginAcceptPredicate& accept);
    virtual ~KocLoader();
    KocLoader(const KocLoader&) = delete;
    KocLoader& operator=(const KocLoader&) = delete;

    // The folder path, ending with a backslash.
    const char* folderPath() const { return m_folderPath.getValueSafe(); }
    int containerCount() const { return m_containers.getNumItems(); }
    koContainer* containerAt(int i) const { return m_containers.enumItem(i); }
    const PtrList<koContainer>& containers() const { return m_containers; }

private:
    PtrList<koContainer> m_containers;
    String m_folderPath;
};
