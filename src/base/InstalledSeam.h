#pragma once

// The slot of a seam: an interface the program implements itself and a test
// may replace. Calls reach the installed implementation, else the program's
// own. UI thread only, like the seams that use it.
template <class T>
class InstalledSeam
{
public:
    explicit InstalledSeam(T& own) : m_own(own) {}

    T& get() const { return m_installed != nullptr ? *m_installed : m_own; }

    // Null puts the program's own back; returns the one installed before
    // (null for the program's own).
    T* install(T* implementation)
    {
        T* previous = m_installed;
        m_installed = implementation;
        return previous;
    }

private:
    T& m_own;
    T* m_installed = nullptr;
};
