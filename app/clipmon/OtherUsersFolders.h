#pragma once

#include "base/string/String.h"

#include <vector>

// The users of one portable data folder each have a settings file of their
// own ("quibo_<user>.ini") but share its history folder. The entry folders
// the other users' indexes list are theirs: this user's purge, clean-up and
// journal repair leave them, and the start-up does not take them over.
//
// The folder names listed in section "quibo" of every "quibo_*.ini" beside
// this user's settings file, that file itself aside; none without one.
std::vector<String> otherUsersFolderNames();
