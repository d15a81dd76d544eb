#include "api/service/KocLoader.h"

#include "api/PlatformText.h"
#include "base/Memory.h"
#include "base/ScopedHandles.h"

#include <cstring>

namespace {

bool isSeparator(int c)
{
    return c == '\\' || c == '/';
}

String folderText(const char* folder)
{
    String text(folder);
    if (isSeparator(text.firstChar()))
        text = String(text.getValue() + 1);
    if (isSeparator(text.lastChar()))
        text.setN(text.getValue(), static_cast<size_t>(text.len() - 1));
    return text;
}

// Calls found(name) for each entry of the folder matching the mask, in the
// order the listing gives them, "." and ".." left out.
template <class Found>
void listFolder(const String& folderPath, const char* mask, Found found)
{
    const String pattern = StringFromPieces(folderPath.getValue(), mask);
    wchar_t* widePattern = wideFromUtf8Text(pattern.getValue());
    if (widePattern == nullptr)
        return;
    WIN32_FIND_DATAW data;
    ScopedFindHandle search(FindFirstFileW(widePattern, &data));
    memFree(widePattern);
    if (!search.isValid())
        return;
    do {
        const String name = utf8FromWideText(data.cFileName);
        if (name.equals(".") || name.equals("..") || name.isEmpty())
            continue;
        found(name);
    } while (FindNextFileW(search.get(), &data));
}

}

KocLoader::KocLoader(const char* folder, const char* mask, const PluginAcceptPredicate& accept)
{
    // Read without a fixed buffer, so that a program folder of more than
    // 259 bytes of UTF-8 still finds its plug-ins.
    m_folderPath = currentDirectoryText();
    if (!isSeparator(m_folderPath.lastChar()))
        m_folderPath.cat("\\");
    m_folderPath.cat(folderText(folder).getValue());
    m_folderPath.cat("\\");

    listFolder(m_folderPath, mask, [&](const String& name) {
        const String path = StringFromPieces(m_folderPath.getValue(), name.getValue());
        koContainer* container = new koContainer(path.getValue(), accept);
        if (container->component() != nullptr)
            m_containers.addItem(container);
        else
            delete container;
    });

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
