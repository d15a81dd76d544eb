/*
 * A single global watch, swapped by setFolderSaveStepWatch, is told of each step by
 * reachFolderSaveStep; with none installed, reaching a step does nothing.
 */
#include "entries/folder/FolderSaveSteps.h"

namespace {

FolderSaveStepWatch* g_watch = nullptr;

} // namespace

FolderSaveStepWatch* setFolderSaveStepWatch(FolderSaveStepWatch* watch)
{
    FolderSaveStepWatch* previous = g_watch;
    g_watch = watch;
    return previous;
}

void reachFolderSaveStep(FolderSaveStep step, const char* file)
{
    if (g_watch != nullptr)
        g_watch->reached(step, file != nullptr ? file : "");
}
