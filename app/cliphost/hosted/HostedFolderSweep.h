#pragma once

#include <string>
#include <vector>

// The names of a folder's subfolders (or of its files), without "." and
// "..", in the order the listing gives them; empty for a missing folder.
std::vector<std::string> listFolder(const std::string& folder, bool files);

// Deletes a collection folder with everything in it, its PUBLISHED file
// first: a record never outlives the generation folder it names.
bool removeCollectionFolder(const std::string& folder);

// Once at start-up, before the hosted-entry manager gets its root: tidies
// every plug-in's "HostedEntries" folder under the root. In the persistent
// mode a collection folder keeps its PUBLISHED file and the generation
// folder it names, without its "Transient" subfolder; everything else goes
// (temporary files of an interrupted write too). A PUBLISHED file that is
// there but cannot be read or parsed keeps every generation folder of its
// collection, so that damage to the record never costs the entries. In the
// other modes no collection folder survives.
void sweepHostedEntryFolders(const char* root, int liveMode);
