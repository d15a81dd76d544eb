#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "cliphost/QuiboContentAccess.h"
#include "entries/content/ContentRef.h"
#include "entries/view/RendererBindings.h"

// The content a renderer is given (renderer codes 70 and 80): a content
// reference, which keeps the payload from changing or going while the
// renderer holds it, or a copy of some bytes. Whoever makes an adapter owns
// it; one handed to code 70 must outlive the instance made from it, which
// is why an entry's renderer binding holds it as its release object.
class ScopedContentAccessAdapter : public QuiboContentAccessI, public RendererReleaseObject
{
public:
    // A copy of size bytes of the form (0 text, 1 32-bpp pixels of width ×
    // height, 4 raw bytes); a text gets a terminating zero after its bytes.
    // Invalid (form -1) for a negative size, missing bytes, pixels whose
    // size is not width × height × 4, another form, or no memory.
    ScopedContentAccessAdapter(int form, const char* formatName, const void* bytes, int size, int width,
                               int height);
    // Takes the reference; formatName names content that has no name of
    // its own.
    ScopedContentAccessAdapter(ContentRef&& content, const char* formatName);
    ~ScopedContentAccessAdapter() override;
    ScopedContentAccessAdapter(const ScopedContentAccessAdapter&) = delete;
    ScopedContentAccessAdapter& operator=(const ScopedContentAccessAdapter&) = delete;

    // Holds a reference, or a copy of a known form.
    bool isValid() const { return !m_content.isEmpty() || m_form >= 0; }
    // What a renderer is passed: the plug-in interface of the object.
    QuiboContentAccess* access() { return this; }

    int getForm() override;
    const char* getFormatName() override;
    const void* getData() override;
    int getSize() override;
    const char* getText() override;
    int getWidth() override;
    int getHeight() override;
    const void* getPixels() override;

private:
    ContentRef m_content;
    int m_form = FORM_NONE;
    int m_size = 0;
    int m_width = -1;
    int m_height = -1;
    String m_formatName;
    MemBlock m_data;
};
