#include "entries/view/RendererBindings.h"

#include "entries/facets/FacetEngine.h"

#include <utility>

namespace {

// The binding is cleared before its renderer hears of the release, so that
// a renderer that reaches back into the entry from message 90 finds nothing
// left to release twice.
void releaseBinding(FormatRenderer* renderer, RendererInstance* instance,
                    std::unique_ptr<RendererReleaseObject> release)
{
    // A renderer that no provider lists any more may be gone with its
    // library: only the release object is left to delete.
    FacetEngine& engine = facetEngine();
    if (instance && renderer && engine.isRendererRegistered(renderer))
        engine.releaseInstance(renderer, instance);
    release.reset();
}

} // namespace

void RendererBindings::setContent(FormatRenderer* renderer, std::unique_ptr<RendererReleaseObject> release,
                                  RendererInstance* instance, int sourceIndex, const char* name)
{
    resetContent();
    m_content.renderer = renderer;
    m_content.instance = instance;
    m_content.release = std::move(release);
    m_content.sourceIndex = sourceIndex;
    m_content.name = name ? name : "";
}

void RendererBindings::setRow(FormatRenderer* renderer, std::unique_ptr<RendererReleaseObject> release,
                              RendererInstance* instance, int sourceIndex, int probe, const char* sourceName)
{
    resetRow();
    m_row.renderer = renderer;
    m_row.instance = instance;
    m_row.release = std::move(release);
    m_row.sourceIndex = sourceIndex;
    m_row.probe = probe;
    m_row.sourceName = sourceName ? sourceName : "";
}

void RendererBindings::resetContent()
{
    Content old = std::move(m_content);
    m_content = Content();
    releaseBinding(old.renderer, old.instance, std::move(old.release));
}

void RendererBindings::resetRow()
{
    Row old = std::move(m_row);
    m_row = Row();
    releaseBinding(old.renderer, old.instance, std::move(old.release));
}

void RendererBindings::resetAll()
{
    resetContent();
    resetRow();
}

bool RendererBindings::rowMatches(FormatRenderer* renderer, RendererInstance* instance, int sourceIndex, int probe,
                                  const char* sourceName) const
{
    return m_row.instance != nullptr && m_row.renderer == renderer && m_row.instance == instance &&
           m_row.sourceIndex == sourceIndex && m_row.probe == probe && m_row.sourceName.equals(sourceName);
}
