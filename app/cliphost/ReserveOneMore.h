#pragma once

#include <new>
#include <vector>

// Makes room for one more element, so that the push_back after it cannot
// fail; false when memory runs out. The host's lists of handed-out objects
// grow this way: an object is made only once its place is certain.
// reserve() allocates exactly what it is asked for, so the list grows by
// doubling here or every object a plug-in adds would copy the whole list.
template <class T>
bool reserveOneMore(std::vector<T>& list)
{
    if (list.size() < list.capacity())
        return true;
    try {
        list.reserve(list.size() < 8 ? 8 : list.size() * 2);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
