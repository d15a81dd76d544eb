#pragma once

#include <new>
#include <vector>

// Makes room for one more element, so that the push_back after it cannot
// fail; false when memory runs out. The host's lists of handed-out objects
// grow this way: an object is made only once its place is certain.
template <class T>
bool reserveOneMore(std::vector<T>& list)
{
    try {
        list.reserve(list.size() + 1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
