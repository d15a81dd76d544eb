#pragma once

// The points of an entry folder save between its writes and its moves, in
// the order a save passes them. A test ends its process at one of them to
// show that whatever a crash there leaves in the folder loads again; the
// program installs no watch.
enum class FolderSaveStep : int
{
    // The new payload is whole under a temporary name beside MAIN.
    PayloadWritten,
    // The new FACETV files are written and the new index is whole under a
    // temporary name beside FACETS.ACTIVE.
    IndexWritten,
    // The new payload took the MAIN file's place.
    MainReplaced,
    // MAIN took the name of its new slot or format.
    MainRenamed,
    // The new index took FACETS.ACTIVE's place.
    IndexReplaced,
    // META, PREFIX, SNIPPET or THUMB (the step's file) is whole under a
    // temporary name.
    CacheFileWritten,
    // ... and took its place.
    CacheFileReplaced,
};

class FolderSaveStepWatch
{
public:
    virtual ~FolderSaveStepWatch() = default;
    // file: the name in the folder the step is about.
    virtual void reached(FolderSaveStep step, const char* file) = 0;
};

// Installs a watch (null: none); returns the one installed before.
FolderSaveStepWatch* setFolderSaveStepWatch(FolderSaveStepWatch* watch);
void reachFolderSaveStep(FolderSaveStep step, const char* file);
