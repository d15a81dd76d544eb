#pragma once

#include "base/PtrList.h"

#include <guiddef.h>

#include <cstddef>
#include <cstdint>

// References between long-lived objects without ownership: a viewer watches
// dependents and hears when one is deleted, so neither side is left holding
// a dangling pointer after the other is gone. Both sides are used on the UI
// thread only and take no lock.

class DependentViewer;

// Codes of DependentViewer::onDependentMessage.
inline constexpr int kDependentAskWatching = 0;
inline constexpr int kDependentDeleted = 100;
inline constexpr int kDependentEvent = 1000;

class Dependent
{
public:
    // kind: the dependent's kind GUID, passed with every message; all zero
    // when null.
    explicit Dependent(const GUID* kind = nullptr);
    Dependent(const Dependent&) = delete;
    Dependent& operator=(const Dependent&) = delete;

    // Adds (attach non-zero) or removes a viewer. A new viewer is asked
    // whether it watches us. Called by DependentViewer::watch and unwatch.
    virtual void attachViewer(DependentViewer* viewer, int attach);
    // Another interface of the dependent by its kind; no dependent offers one.
    virtual void* interfaceOfKind(const GUID* kind);
    // Tells every viewer, in the order they attached, that we are deleted.
    virtual ~Dependent();
    // A viewer was added or removed.
    virtual void onViewerChanged(DependentViewer* viewer, int attach);

    const GUID& kind() const { return m_kind; }
    bool hasViewer(const DependentViewer* viewer) const { return m_viewers.indexOf(viewer) >= 0; }
    int viewerCount() const { return m_viewers.getNumItems(); }

private:
    PtrList<DependentViewer> m_viewers;
    GUID m_kind;
};

class DependentViewer
{
public:
    DependentViewer() = default;
    DependentViewer(const DependentViewer&) = delete;
    DependentViewer& operator=(const DependentViewer&) = delete;

    // A message from a dependent; answers 0 for a dependent not watched.
    virtual int onDependentMessage(Dependent* dependent, const GUID* kind, int code, intptr_t param, void* data, size_t length);
    // Detaches from every watched dependent.
    virtual ~DependentViewer();
    // The dependent is being destroyed: only its address may be used.
    virtual int onDependentDeleted(Dependent* dependent);
    virtual int onDependentEvent(Dependent* dependent, const GUID* kind, intptr_t param, void* data, size_t length);

    void watch(Dependent* item);
    void unwatch(Dependent* item);
    bool isWatching(const Dependent* item) const { return m_watched.indexOf(item) >= 0; }
    int watchedCount() const { return m_watched.getNumItems(); }

private:
    PtrList<Dependent> m_watched;
};

// The framework's classes derive from the implementation names; the classes
// above are already complete implementations.
using DependentI = Dependent;
using DependentViewerI = DependentViewer;
