#pragma once

#include <memory>
#include <vector>

class ClipboardEntry;

// ClipboardMonitor's history: shared entry pointers, index 0 newest, never a
// null pointer.
using HistoryList = std::vector<std::shared_ptr<ClipboardEntry>>;
