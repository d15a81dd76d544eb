#pragma once

#include "base/string/String.h"
#include "update/SignatureSidecar.h"

// Staging a verified plug-in download: the downloaded file becomes the
// staged payload N".incoming" in the staging folder, its signature data the
// sidecar N".incoming.sig", and N a line of the pending install list, all in
// one staging transaction (update/StagingTransactions.h). The payload is
// verified again against the sidecar when it is installed. UI thread only.

// The signature data handed over with a download: the sidecar's five texts.
using StagedSignature = SignatureFields;

// The sidecar text: md5, sha256, sig, sig2 and version lines of key "="
// value, each ended by "\n" (an empty md5 written as "md5=").
String buildSignatureSidecar(const StagedSignature& signature);

// Stages downloadedFile as the plug-in file name in stagingFolder (ending
// with its separator) and queues it; true when staged and queued, the
// downloaded file then moved away (also across volumes). Any failure
// returns false and leaves the previous staged update as it was; the
// caller deletes the downloaded file. A payload that an older version
// staged in pluginFolder goes after success.
bool stagePluginDownload(const char* stagingFolder, const char* pluginFolder, const char* downloadedFile,
                         const char* name, const StagedSignature& signature);
