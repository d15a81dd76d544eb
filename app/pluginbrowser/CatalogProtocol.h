#pragma once

#include "base/string/String.h"

// The catalog page and the program talk in JSON web messages, one object
// each, printed without formatting. The page says "ready", asks to
// "install" or "uninstall" a plug-in or asks for an "appUpdate"; the
// program answers with the inventory of what is installed and one action
// result per install or removal. The page's messages are outside input:
// only the site's reach here (the embedded browser filters them), members
// are read only as strings, anything else is ignored without an answer,
// and an install still passes the download URL policy and the signature
// check of the plug-in download. UI thread only.

// A message of the page (UTF-8 JSON text).
void onCatalogMessage(const char* json);

// Sends an action result to the page while the catalog's browser exists;
// error may be null.
void postActionResult(const char* id, const char* action, bool ok, bool needsRestart, const char* error);

// The printed inventory message.
String buildInventory();
