#pragma once

#include <cstdint>

// What the settings load and save tell the configuration pages of plug-ins
// (services of type 'qb02'), each in registration order.

// After a load: code 60 (settings file, section), then code 100.
void tellConfigPagesLoaded(const char* settingsFile, const char* section);
// Inside a save's edit session: code 110 (the session token), so that each
// page writes its settings into the working copy.
void tellConfigPagesSave(uint32_t token);
// After a commit: code 50 (the routed file, "quibo").
void tellConfigPagesCommitted(const char* routedFile);
