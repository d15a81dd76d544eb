#include "clipboard/ClipboardSession.h"

#include "clipboard/OpenClipboardForOwner.h"

bool SystemClipboard::open()
{
    m_open = openClipboardForOwner(m_owner);
    return m_open.isOpen();
}
