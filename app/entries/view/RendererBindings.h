#pragma once

#include "base/string/String.h"

#include <memory>

// Objects of the facet engine that the entry model only hands back to it.
struct FormatRenderer;
struct RendererInstance;

// Whatever the facet engine must keep alive as long as a binding holds an
// instance (a hold on the renderer's provider, say). The binding owns it and
// deletes it when it is released, after the instance went back.
class RendererReleaseObject
{
public:
    virtual ~RendererReleaseObject() = default;
};

// The live renderer instances the facet engine made for one entry: one for
// its content and one for its renderer row. Never saved. Releasing a binding
// hands its instance back to its renderer (while some provider still lists
// that renderer), then deletes its release object and clears it; the
// bindings release whatever they still hold when they die.
class RendererBindings
{
public:
    struct Content
    {
        FormatRenderer* renderer = nullptr;
        RendererInstance* instance = nullptr;
        std::unique_ptr<RendererReleaseObject> release;
        int sourceIndex = -1;
        String name;
    };
    struct Row
    {
        FormatRenderer* renderer = nullptr;
        RendererInstance* instance = nullptr;
        std::unique_ptr<RendererReleaseObject> release;
        int sourceIndex = -1;
        int probe = -1;
        String sourceName;
    };

    RendererBindings() = default;
    ~RendererBindings() { resetAll(); }
    RendererBindings(const RendererBindings&) = delete;
    RendererBindings& operator=(const RendererBindings&) = delete;

    // Release the binding of that kind, then hold the new values.
    void setContent(FormatRenderer* renderer, std::unique_ptr<RendererReleaseObject> release,
                    RendererInstance* instance, int sourceIndex, const char* name);
    void setRow(FormatRenderer* renderer, std::unique_ptr<RendererReleaseObject> release, RendererInstance* instance,
                int sourceIndex, int probe, const char* sourceName);
    void resetContent();
    void resetRow();
    // The content binding, then the row binding.
    void resetAll();
    // The row binding holds an instance and every value equals the
    // arguments (a null source name counts as empty).
    bool rowMatches(FormatRenderer* renderer, RendererInstance* instance, int sourceIndex, int probe,
                    const char* sourceName) const;

    const Content& content() const { return m_content; }
    const Row& row() const { return m_row; }

private:
    Content m_content;
    Row m_row;
};
