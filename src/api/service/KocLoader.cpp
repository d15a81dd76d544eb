#include "api/service/KocLoader.h"

#include "base/DirectoryScan.h"
#include "base/PathText.h"
#include "base/SystemFolders.h"

namespace {

String folderText(const char* folder)
{
    const char* text = safeCStr(folder);
    if (isDirSeparator(*text, true))
        ++text;
    return pathWithoutTrailingSeparator(text);
}

}

KocLoader::KocLoader(const char* folder, const char* mask, const PluginAcceptPredicate& accept)
{
    // Read without a fixed buffer, so that a program folder of more than
    // 259 bytes of UTF-8 still finds its plug-ins.
    getCurrentDirectoryString(m_folderPath);
    if (!isDirSeparator(m_folderPath.lastChar(), true))
        m_folderPath.cat("\\");
    m_folderPath.cat(folderText(folder).getValue());
    m_folderPath.cat("\\");

    DirectoryScan scan(m_folderPath.getValue(), mask, true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name == nullptr)
            continue;
        const String path = StringFromPieces(m_folderPath.getValue(), name);
        koContainer* container = new koContainer(path.getValue(), accept);
        if (container->component() != nullptr)
            m_containers.addItem(container);
        else
            delete container;
    }

    // Every component has published its services before any hears this.
    for (koContainer* container : m_containers)
        container->notifyAllLoaded();
}

KocLoader::~KocLoader()
{
    for (koContainer* container : m_containers)
        container->notifyShutdown();
    for (koContainer* container : m_containers)
        delete container;
    m_containers.removeAll();
}
