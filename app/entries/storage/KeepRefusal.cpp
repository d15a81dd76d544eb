/*
 * Holds one process-wide refusal pointer, swapped by setKeepRefusal and consulted by
 * HeldFile::keep.
 */
#include "entries/storage/KeepRefusal.h"

namespace {

KeepRefusal* installedRefusal = nullptr;

} // namespace

KeepRefusal* keepRefusal()
{
    return installedRefusal;
}

KeepRefusal* setKeepRefusal(KeepRefusal* refusal)
{
    KeepRefusal* previous = installedRefusal;
    installedRefusal = refusal;
    return previous;
}
