#pragma once

#include <cstddef>

// While one lives, every block of the C++ heap of at least the given size
// that the creating thread asks for fails as when memory runs out
// (std::bad_alloc, or a null pointer from the non-throwing forms): what a
// view of gigabytes meets, shown with texts of kilobytes. The suite's program
// replaces the global operator new for it; other threads never see a limit.
class LargeAllocationLimit
{
public:
    explicit LargeAllocationLimit(size_t bytes);
    ~LargeAllocationLimit();
    LargeAllocationLimit(const LargeAllocationLimit&) = delete;
    LargeAllocationLimit& operator=(const LargeAllocationLimit&) = delete;

    // The blocks refused so far: a test that counts none never reached the
    // allocation it is about.
    int refused() const;

private:
    size_t m_previous;
};
