#include "clipboard/ClipboardSession.h"

#include "clipboard/ClipboardOpener.h"

// Opens for m_owner; isOpen reports whether the system granted it.
bool SystemClipboard::open()
{
    m_open = openClipboardFor(m_owner);
    return m_open.isOpen();
}
