/*
 * Implements the base Canvas: it answers the numbered property codes of dispatch from its own
 * fields, and keeps stacks of selected fonts and pens and of saved text properties so that each
 * push can be undone by its pop. It also holds one bitmap selected into its device context,
 * released before the context is dropped. releaseSurface, run by the destructor, undoes any pushes
 * left without their pops, then releases the bitmap and clears the device context and pixels.
 */
#include "wnd/canvas/Canvas.h"

#include "base/Assert.h"
#include "base/DebugOutput.h"

namespace {

// Codes 600 and 400 take their out-pointers as optional arguments.
int* canvasIntOut(void** params, int count, int i)
{
    // A null params array or an index at or past count yields null, and canvasWriteInt then skips
    // the write.
    return params != nullptr && i < count ? dispatchParam<int*>(params, i) : nullptr;
}

void canvasWriteInt(int* out, int value)
{
    if (out != nullptr)
        *out = value;
}

// Unwinds a stack of previously selected objects, restoring the first one.
void restoreCanvasSelections(HDC dc, ValueStack& stack)
{
    HGDIOBJ previous = nullptr;
    // Records are still popped when dc is null, so the stack always ends empty.
    while (stack.pop(&previous, sizeof(previous)) != 0) {
        if (dc != nullptr)
            SelectObject(dc, previous);
    }
}

} // namespace

// The nine text property codes that BaseCloneCanvas copies one by one; each has a field in
// canvasTextPropertyField.
const int kCanvasTextPropertyCodes[9] = {
    CanvasBase::kCodeTextSize,      CanvasBase::kCodeTextBold,      CanvasBase::kCodeTextItalic,
    CanvasBase::kCodeTextAlignment, CanvasBase::kCodeTextUnderline, CanvasBase::kCodeTextColour,
    CanvasBase::kCodeTextStrikeOut, CanvasBase::kCodeTextAntialias, CanvasBase::kCodeTextShadow,
};

int CanvasTextProperties::*canvasTextPropertyField(int code)
{
    switch (code) {
    case CanvasBase::kCodeTextSize: return &CanvasTextProperties::size;
    case CanvasBase::kCodeTextBold: return &CanvasTextProperties::bold;
    case CanvasBase::kCodeTextItalic: return &CanvasTextProperties::italic;
    case CanvasBase::kCodeTextAlignment: return &CanvasTextProperties::alignment;
    case CanvasBase::kCodeTextUnderline: return &CanvasTextProperties::underline;
    case CanvasBase::kCodeTextColour: return &CanvasTextProperties::colour;
    case CanvasBase::kCodeTextStrikeOut: return &CanvasTextProperties::strikeOut;
    case CanvasBase::kCodeTextAntialias: return &CanvasTextProperties::antialias;
    case CanvasBase::kCodeTextShadow: return &CanvasTextProperties::shadow;
    // Null tells dispatch that the code is not a text property.
    default: return nullptr;
    }
}

Canvas::Canvas() = default;

Canvas::~Canvas()
{
    releaseSurface();
}

void Canvas::releaseSurface()
{
    // A drawing routine that returns early without its pops leaves our font
    // or pen selected; say so, and put the original objects back.
    if (!m_fontStack.isEmpty()) {
        writeDebugOutput("Font stack not empty in Canvas::~Canvas !");
        restoreCanvasSelections(m_dc, m_fontStack);
    }
    if (!m_textPropertyStack.isEmpty()) {
        writeDebugOutput("Font property stack not empty in Canvas::~Canvas !");
        while (!m_textPropertyStack.isEmpty())
            popTextProperties();
    }
    if (!m_penStack.isEmpty()) {
        writeDebugOutput("Pen stack not empty in Canvas::~Canvas !");
        restoreCanvasSelections(m_dc, m_penStack);
    }
    // Must come before m_dc is cleared, since the bitmap is deselected through m_dc.
    releaseClipBitmap();
    m_dc = nullptr;
    m_bits = nullptr;
}

int Canvas::dispatch(int code, void* result, void** params, int count)
{
    // Returns 1 for a code it answers and 0 for any other; offsets and dimensions write only
    // through params, the clip box through both params and result.
    switch (code) {
    case kCodeDeviceContext:
        dispatchResult(result, m_dc);
        return 1;
    case kCodeOwnerWindow:
        dispatchResult(result, ownerWindow());
        return 1;
    case kCodeBits:
        dispatchResult(result, static_cast<void*>(m_bits));
        return 1;
    case kCodeOffsets:
        canvasWriteInt(canvasIntOut(params, count, 0), m_offsetX);
        canvasWriteInt(canvasIntOut(params, count, 1), m_offsetY);
        return 1;
    case kCodeKindFlag:
        dispatchResult(result, m_kindFlag);
        return 1;
    case kCodeDimensions:
        canvasWriteInt(canvasIntOut(params, count, 0), m_width);
        canvasWriteInt(canvasIntOut(params, count, 1), m_height);
        canvasWriteInt(canvasIntOut(params, count, 2), m_pitch);
        return 1;
    case kCodeTextFace:
        dispatchResult(result, m_text.face.getValueSafe());
        return 1;
    case kCodeClipBox: {
        RECT box;
        const int type = clipBoxInto(&box);
        // The box goes out only when the caller passed a non-null RECT pointer; the region type
        // always goes to result.
        if (params != nullptr && count >= 1 && dispatchParam<RECT*>(params, 0) != nullptr)
            *dispatchParam<RECT*>(params, 0) = box;
        dispatchResult(result, type);
        return 1;
    }
    case kCodeExtraValue:
        dispatchResult(result, m_extraValue);
        return 1;
    default:
        if (int CanvasTextProperties::*field = canvasTextPropertyField(code)) {
            dispatchResult(result, m_text.*field);
            return 1;
        }
        return 0;
    }
}

int Canvas::clipBoxInto(RECT* box) const
{
    if (m_dc == nullptr) {
        // Without a device context there is no GDI clip, so the whole canvas counts as one simple
        // rectangle.
        SetRect(box, 0, 0, m_width, m_height);
        return SIMPLEREGION;
    }
    return GetClipBox(m_dc, box);
}

bool Canvas::pushFont(HFONT font)
{
    if (m_dc == nullptr)
        return false;
    HGDIOBJ previous = SelectObject(m_dc, font);
    return recordSelection(m_fontStack, previous);
}

bool Canvas::recordSelection(ValueStack& stack, HGDIOBJ previous)
{
    // Without its record the matching pop could not put the object back, so
    // an unrecorded selection is undone at once.
    const int held = stack.getCount();
    // A count unchanged by the push means the record was not kept.
    if (stack.push(&previous, sizeof(previous)) != held)
        return true;
    SelectObject(m_dc, previous);
    return false;
}

void Canvas::popFont()
{
    HGDIOBJ previous = nullptr;
    // A pop on an empty stack selects nothing.
    if (m_fontStack.pop(&previous, sizeof(previous)) != 0 && m_dc != nullptr)
        SelectObject(m_dc, previous);
}

bool Canvas::pushPen(HPEN pen)
{
    if (m_dc == nullptr)
        return false;
    HGDIOBJ previous = SelectObject(m_dc, pen);
    return recordSelection(m_penStack, previous);
}

void Canvas::popPen()
{
    HGDIOBJ previous = nullptr;
    if (m_penStack.pop(&previous, sizeof(previous)) != 0 && m_dc != nullptr)
        SelectObject(m_dc, previous);
}

void Canvas::pushTextProperties()
{
    // The record holds a String, so the stack keeps an owned copy by pointer.
    auto* saved = new CanvasTextProperties(m_text);
    const int held = m_textPropertyStack.getCount();
    // If the push does not grow the stack nothing else holds the copy, so it is deleted here.
    if (m_textPropertyStack.push(&saved, sizeof(saved)) == held)
        delete saved;
}

void Canvas::popTextProperties()
{
    CanvasTextProperties* saved = nullptr;
    if (m_textPropertyStack.pop(&saved, sizeof(saved)) == 0 || saved == nullptr)
        return;
    // The copy is assigned back and then freed, since the stack held the only pointer to it.
    m_text = *saved;
    delete saved;
}

void Canvas::selectClipBitmap(HBITMAP bitmap)
{
    // Any earlier clip bitmap is deselected and deleted first, so at most one is held.
    releaseClipBitmap();
    if (m_dc == nullptr || bitmap == nullptr)
        return;
    // m_previousBitmap keeps what the context held before, to be selected back on release.
    m_previousBitmap = SelectObject(m_dc, bitmap);
    m_clipBmp = bitmap;
}

void Canvas::releaseClipBitmap()
{
    if (m_clipBmp == nullptr)
        return;
    // The bitmap can only be deleted once no device context holds it.
    HGDIOBJ replaced = SelectObject(m_dc, m_previousBitmap);
    KO_ASSERT(replaced == m_clipBmp);
    BOOL deleted = DeleteObject(m_clipBmp);
    KO_ASSERT(deleted != FALSE);
    // Cleared so that a second release, such as the destructor's after releaseSurface, does
    // nothing.
    m_clipBmp = nullptr;
    m_previousBitmap = nullptr;
}
