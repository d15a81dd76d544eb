#pragma once

#include "entries/content/ContentRef.h"

#include <cstdint>

class HostObjectRegistry;
class QuiboContentAccessHost;

// What code 30 answers for a reference: the text, the pixels or the bytes.
const void* contentAccessData(const ContentRef& content);

// The host result a plug-in is told for the status of a content lookup: ok
// stays ok, content changed since the snapshot, unavailable and not captured
// keep their meaning, and anything else is a refusal.
int hostResultForContentStatus(uint32_t status);

// An accessor over what a content lookup found, registered under the name
// index; null with the mapped status when the lookup found nothing. With
// preload the pixels and sizes are worked out first, so that a bitmap held
// in another format is decoded when it is opened rather than when it is
// first read.
QuiboContentAccessHost* openContentAccess(HostObjectRegistry& registry, int nameIndex, ContentResult&& lookup,
                                          bool preload, int* status);
