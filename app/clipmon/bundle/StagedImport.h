#pragma once

#include "base/string/String.h"

#include <vector>

// The folders of a bundle extracted into the staging folder of a disk
// import, up to their move into the storage root: read from the staged
// manifest, checked, given free names under the root and moved there. The
// history is not touched here.
class StagedImport
{
public:
    // Why a step failed: the detail for the log and the short text for the
    // job's notice.
    struct Failure
    {
        String detail;
        const char* text = "";
    };

    StagedImport(const String& staging, const String& root) : m_staging(staging), m_root(root) {}

    // The folders "manifest.ini" lists, each once (in any case), each with a
    // main file and loading as an entry: a folder that would not load after
    // the move would leave the history without it.
    bool readFolders(Failure& failure);
    // A free name under the root for each folder: its own, else the first
    // numbered one; neither may exist under the root nor be chosen already
    // by this import, so that two folders never meet at one name.
    bool chooseTargets(Failure& failure);
    // Moves every folder to its target in manifest order; when one move
    // fails, the folders moved before it are removed.
    bool moveIn(Failure& failure);

    const std::vector<String>& targets() const { return m_targets; }
    int count() const { return static_cast<int>(m_names.size()); }

private:
    String m_staging;
    String m_root;
    std::vector<String> m_names;
    std::vector<String> m_targets;
};

// The import journal, written and flushed before the first move: one name
// per line (CR LF). False when it cannot be written whole.
bool writeImportJournal(const String& path, const std::vector<String>& names);
