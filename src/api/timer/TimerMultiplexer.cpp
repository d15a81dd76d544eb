/*
 * Turns one Windows thread timer per multiplexer into any number of periodic timers handed to the
 * receiver given to setClient. A process-wide index maps each thread timer id back to its
 * multiplexer for the shared timer procedure. Each tick re-checks the resolution, refreshes the
 * measured tick rate, fires the due short timers of the current slice and, on some slices, the due
 * long timers, then moves on one slice. Short timers added before any slices exist stay in
 * m_shortTimers only until rebuildSlices places them all.
 */
#include "api/timer/TimerMultiplexer.h"

#include "base/Assert.h"
#include "base/DebugOutput.h"

#include <cstdint>

namespace {

// Orders pointers by address, so records can be found in sorted lists by identity alone.
int orderAddresses(const void* a, const void* b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Which multiplexer a thread timer belongs to, so that the timer procedure,
// which only gets the timer's id, can find it.
struct MultiplexerServer
{
    TimerMultiplexer* multiplexer;
    UINT_PTR timerId;
};

// Sorts by multiplexer, then by record address, so two records of one multiplexer still have a
// fixed order.
int serversByMultiplexer(const MultiplexerServer* a, const MultiplexerServer* b)
{
    const int order = orderAddresses(a->multiplexer, b->multiplexer);
    return order != 0 ? order : orderAddresses(a, b);
}
int multiplexerToServer(const TimerMultiplexer* key, const MultiplexerServer* item)
{
    return orderAddresses(key, item->multiplexer);
}
// Compares ids by value before addresses, since UINT_PTR values cannot be subtracted into an int
// without overflow.
int serversById(const MultiplexerServer* a, const MultiplexerServer* b)
{
    if (a->timerId != b->timerId)
        return a->timerId < b->timerId ? -1 : 1;
    return orderAddresses(a, b);
}
int idToServer(const UINT_PTR& key, const MultiplexerServer* item)
{
    return key < item->timerId ? -1 : (key > item->timerId ? 1 : 0);
}

struct ServerIndex
{
    SortedPtrList<MultiplexerServer, serversByMultiplexer, multiplexerToServer> byMultiplexer;
    SortedPtrList<MultiplexerServer, serversById, idToServer> byId;
};

// Never deleted: a thread timer could in principle still arrive during the
// static destruction at process exit.
ServerIndex& serverIndex()
{
    // Allocated once on first use and leaked on purpose; a static object could be destroyed while
    // a WM_TIMER is still handled.
    static ServerIndex* index = new ServerIndex;
    return *index;
}

// An id with no record, as after disarmThreadTimer, is ignored.
void CALLBACK multiplexerTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    MultiplexerServer* server = serverIndex().byId.findItem(id);
    if (server != nullptr)
        server->multiplexer->onMultiplexerTick();
}

// Both indexes must lose the record before it is deleted, or the id index would keep a dangling
// pointer.
void forgetServer(TimerMultiplexer* multiplexer)
{
    ServerIndex& index = serverIndex();
    int pos = -1;
    // findItem also returns the position, so the record can be removed from the multiplexer index
    // without a second search.
    MultiplexerServer* server = index.byMultiplexer.findItem(multiplexer, &pos);
    if (server == nullptr)
        return;
    index.byMultiplexer.removeAt(pos);
    index.byId.removeFirst(server);
    delete server;
}

void rememberServer(TimerMultiplexer* multiplexer, UINT_PTR timerId)
{
    ServerIndex& index = serverIndex();
    MultiplexerServer* server = index.byMultiplexer.findItem(multiplexer);
    // The first arming of a multiplexer adds one record to both indexes; a re-arm keeps the record
    // and updates only its id.
    if (server == nullptr) {
        server = new MultiplexerServer{multiplexer, timerId};
        index.byMultiplexer.addItem(server);
        index.byId.addItem(server);
        return;
    }
    // The id is the key of the second index: take the record out while it changes.
    index.byId.removeFirst(server);
    // Changing the key while the record sits in byId would break that list's order and later
    // lookups.
    server->timerId = timerId;
    index.byId.addItem(server);
}

}

int compareMultiplexedTimers(const MultiplexedTimer* a, const MultiplexedTimer* b)
{
    return orderAddresses(a, b);
}

int compareMultiplexedTimerAddress(const MultiplexedTimer* key, const MultiplexedTimer* item)
{
    return orderAddresses(key, item);
}

TimerMultiplexer::TimerMultiplexer() = default;

TimerMultiplexer::~TimerMultiplexer()
{
    shutdown();
}

// Example: with the resolution still at its start value of -1, the forced check re-arms at 50 ms
// and builds 5000 / 50 = 100 slices.
void TimerMultiplexer::startTicking()
{
    armThreadTimer(kResolution);
    // Forced: the check only looks once a second, and the slices must exist
    // before the first timer is placed.
    resolutionCheck(GetTickCount(), true);
}

void TimerMultiplexer::setClient(TimerMultiplexerClient* receiver)
{
    m_receiver = receiver;
}

void TimerMultiplexer::setResolutionField(int ms)
{
    m_resolution = ms;
}

int TimerMultiplexer::shortTimerCount()
{
    return m_shortTimers.getNumItems();
}

int TimerMultiplexer::longTimerCount()
{
    return m_longTimers.getNumItems();
}

void TimerMultiplexer::resolutionCheck(DWORD now, bool force)
{
    // Unsigned subtraction keeps the one-second test right across the wrap of GetTickCount.
    if (!force && now - m_lastResolutionCheck <= 1000)
        return;
    m_lastResolutionCheck = now;
    // A real rebuild happens only when the resolution differs from kResolution, which at start is
    // always the case.
    if (m_resolution != kResolution) {
        armThreadTimer(kResolution);
        setResolutionField(kResolution);
        rebuildSlices();
    }
}

void TimerMultiplexer::armThreadTimer(int ms)
{
    if (m_armed)
        KillTimer(nullptr, m_timerId);
    // SetTimer with no window makes a new id on every call, so the index must learn each new id.
    m_timerId = SetTimer(nullptr, 0, static_cast<UINT>(ms), multiplexerTimerProc);
    rememberServer(this, m_timerId);
    m_armed = 1;
}

void TimerMultiplexer::disarmThreadTimer()
{
    if (!m_armed)
        return;
    KillTimer(nullptr, m_timerId);
    forgetServer(this);
    m_armed = 0;
}

void TimerMultiplexer::rebuildSlices()
{
    for (PtrList<MultiplexedTimer>* old : m_slices)
        delete old;
    m_slices.removeAll();
    // kLongTimerMs / m_resolution, which is 100 at the 50 ms resolution; a timer whose period is
    // that long or longer goes to the long list instead.
    m_sliceCount = kLongTimerMs / m_resolution;
    for (int i = 0; i < m_sliceCount; ++i)
        m_slices.addItem(new PtrList<MultiplexedTimer>);
    // Placing starts over from slice 0, since the old slices and their positions are gone.
    m_currentSlice = 0;
    for (MultiplexedTimer* timer : m_shortTimers)
        placeShortTimer(timer);
}

void TimerMultiplexer::placeShortTimer(MultiplexedTimer* timer)
{
    if (m_sliceCount <= 0)
        return;
    // Example: a 500 ms timer with the start rate 0.5 lands 500 * 0.5 / 50 = 5 slices ahead; at a
    // measured rate of 0.95 it lands 9 ahead.
    int slot = static_cast<int>(timer->delay * m_rate / m_resolution) + m_currentSlice;
    // A positive delay that rounds to zero slices moves one slot ahead; a zero delay stays in the
    // current slice.
    if (slot == m_currentSlice && timer->delay > 0)
        ++slot;
    if (PtrList<MultiplexedTimer>* target = slice(slot))
        target->addItem(timer);
}

PtrList<MultiplexedTimer>* TimerMultiplexer::slice(int n)
{
    const int nslices = m_sliceCount;
    if (!KO_ASSERT(nslices > 0))
        return nullptr;
    // Wraps any index, negative ones too: with 100 slices, n = 103 gives 3 and n = -1 gives 99.
    PtrList<MultiplexedTimer>* found = m_slices.enumItem(((n % nslices) + nslices) % nslices);
    if (found == nullptr) {
        String text = StringPrintf("Returning NULL slice in TimerMultiplexer::getSlice - nslices = %d - n = %d", nslices, n);
        KO_ASSERTX(found != NULL, text.getValue());
    }
    return found;
}

void TimerMultiplexer::addMultiplexedTimer(int delayMs, void* payload)
{
    // A negative delay is only logged; nothing is stored.
    if (delayMs < 0) {
        writeDebugOutput("Timer with negative delay set, ignored coz the time machine service isn't ready yet\n");
        return;
    }
    const DWORD now = GetTickCount();
    MultiplexedTimer* timer = new MultiplexedTimer{delayMs, payload};
    // Short timers sit in slices and are checked against lastFire; long timers carry an absolute
    // nextDue instead.
    if (delayMs < kLongTimerMs) {
        timer->lastFire = now;
        m_shortTimers.addItem(timer);
        placeShortTimer(timer);
    } else {
        timer->lastFire = now;
        timer->nextDue = now + static_cast<DWORD>(delayMs);
        m_longTimers.addItem(timer);
    }
}

void TimerMultiplexer::removeMultiplexedTimer(void* payload)
{
    // Clearing the timer being fired lets the firing loops notice that the receiver removed it.
    if (m_currentTimer != nullptr && m_currentTimer->payload == payload)
        m_currentTimer = nullptr;

    for (int i = 0; i < m_shortTimers.getNumItems(); ++i) {
        MultiplexedTimer* timer = m_shortTimers.enumItem(i);
        if (timer->payload != payload)
            continue;
        // A short timer is removed from every slice, since a record could sit in more than one.
        for (PtrList<MultiplexedTimer>* s : m_slices) {
            while (s->removeFirst(timer) > 0) {
            }
        }
        m_shortTimers.removeAt(i);
        delete timer;
        return;
    }
    for (int i = 0; i < m_longTimers.getNumItems(); ++i) {
        MultiplexedTimer* timer = m_longTimers.enumItem(i);
        if (timer->payload != payload)
            continue;
        // Removes every entry of that record from the long list.
        while (m_longTimers.removeFirst(timer) > 0) {
        }
        delete timer;
        return;
    }
}

void TimerMultiplexer::onMultiplexerTick()
{
    // A tick nested inside a callback of this one ends by setting m_tickDone to 1, which tells the
    // outer tick not to advance the slice.
    m_tickDone = 0;
    const DWORD now = GetTickCount();
    resolutionCheck(now);
    if (m_sliceCount <= 0)
        return;

    ++m_tickCount;
    // The first tick counts as exactly one resolution; later ones use the real gap, which may be
    // larger when the message loop was busy.
    const int elapsed = m_lastTick != 0 ? static_cast<int>(now - m_lastTick) : m_resolution;
    m_accumulated += elapsed;
    m_lastTick = now;
    // Example: 40 ticks over 2200 ms gives 40 * 50 / 2200 * 0.95, about 0.86; placements then
    // reach fewer slices ahead, so slow ticks still meet the deadlines.
    if (m_accumulated > 0)
        m_rate = static_cast<float>(m_tickCount * m_resolution) / static_cast<float>(m_accumulated) * 0.95f;
    // Halving both counts keeps their ratio but weights the rate toward the last few seconds.
    if (m_accumulated >= 2000 || m_tickCount == 0xFFFFFFFF) {
        m_accumulated /= 2;
        m_tickCount /= 2;
    }

    runCurrentSlice(now);
    // With 100 slices this is 4: long timers are checked on every fourth slice, about 5 times a
    // second at full speed.
    const int longEvery = m_sliceCount / 25;
    if (longEvery <= 0 || m_currentSlice % longEvery == 0)
        runLongTimers(now);

    // A tick that ran inside a callback of this one has already moved on.
    if (m_tickDone == 0)
        m_currentSlice = (m_currentSlice + 1) % m_sliceCount;
    m_tickDone = 1;
    // The first tick runs one more resolution check, unforced, so it acts only if more than 1000
    // ms have passed since the last check.
    if (m_firstTick) {
        m_firstTick = 0;
        resolutionCheck(now);
    }
}

void TimerMultiplexer::runCurrentSlice(DWORD now)
{
    // The index is saved because a nested tick may move m_currentSlice during a callback.
    const int sliceIndex = m_currentSlice;
    PtrList<MultiplexedTimer>* current = slice(sliceIndex);
    if (current == nullptr)
        return;
    // The flags keep each timer to one firing per pass, even though the loop starts over after
    // every firing.
    for (MultiplexedTimer* timer : *current)
        timer->firedThisPass = 0;

    // Passes repeat until one fires nothing; a timer that fired is already out of this slice, so
    // the loop ends.
    bool firedSome = true;
    while (firedSome) {
        firedSome = false;
        for (int i = 0; i < current->getNumItems();) {
            MultiplexedTimer* timer = current->enumItem(i);
            // A record removed through removeMultiplexedTimer during a callback may still be
            // listed here, so only timers still in m_shortTimers count.
            if (m_shortTimers.findItem(timer) == nullptr) {
                current->removeAt(i);
                continue;
            }
            if (timer->firedThisPass) {
                ++i;
                continue;
            }
            timer->firedThisPass = 1;
            const int elapsed = static_cast<int>(now - timer->lastFire);
            // Example: a 200 ms timer last fired 160 ms ago still lacks 40 ms, more than half the
            // 50 ms resolution, so it waits; with 180 ms gone, 20 ms are left and it fires now.
            if (timer->lastFire != 0 && elapsed < timer->delay && timer->delay - elapsed > m_resolution / 2) {
                // Not yet due: try again on the next tick.
                current->removeAt(i);
                if (PtrList<MultiplexedTimer>* next = slice(sliceIndex + 1))
                    next->addItem(timer);
                continue;
            }
            const DWORD previousFire = timer->lastFire;
            // A negative span, from a lastFire ahead of now, is stored as 0.
            timer->lastElapsed = elapsed > 0 ? static_cast<DWORD>(elapsed) : 0;
            timer->lastFire = now;
            m_currentTimer = timer;
            // Taking the timer out before firing lets fireShortTimer put it back ahead without a
            // second entry here.
            current->removeAt(i);
            firedSome = true;
            fireShortTimer(timer, previousFire, now);
            // The callback may have changed this slice: look at it afresh.
            break;
        }
    }
}

void TimerMultiplexer::fireShortTimer(MultiplexedTimer* timer, DWORD previousFire, DWORD now)
{
    // How far past its due time the timer fired, counted from the previous firing rather than from
    // the slice in which it was placed.
    const int lateness = static_cast<int>(now - static_cast<DWORD>(timer->delay) - previousFire);
    int slot = static_cast<int>(timer->delay * m_rate / m_resolution) + m_currentSlice;
    // Example: a 100 ms timer that fires 250 ms after the previous firing is 150 ms late, so 1.5
    // is added; the receiver gets skipped 1 and 0.5 carries over.
    if (lateness > 0 && timer->delay > 0)
        timer->fraction += static_cast<float>(lateness) / static_cast<float>(timer->delay);
    // The wrapped slot is compared, so a period that reaches a whole turn of slices is not left in
    // the slice being run.
    if (((slot % m_sliceCount) + m_sliceCount) % m_sliceCount == m_currentSlice)
        ++slot;
    // The timer is placed again before the receiver runs, so the receiver may remove it or change
    // it.
    PtrList<MultiplexedTimer>* next = slice(slot);
    KO_ASSERT(next != NULL);
    if (next != nullptr)
        next->addItem(timer);

    const int skipped = static_cast<int>(timer->fraction);
    timer->fraction -= static_cast<float>(skipped);
    // Payload and elapsed are read into locals beforehand, since the receiver may delete the
    // record.
    void* payload = timer->payload;
    const int elapsed = static_cast<int>(timer->lastElapsed);
    // From here on the record may be deleted by the receiver.
    if (m_receiver != nullptr)
        m_receiver->onMultiplexedTimer(payload, skipped, elapsed);
}

void TimerMultiplexer::runLongTimers(DWORD now)
{
    if (m_receiver == nullptr)
        return;
    for (int i = 0; i < m_longTimers.getNumItems(); ++i) {
        MultiplexedTimer* timer = m_longTimers.enumItem(i);
        // Signed difference of the ticks: zero or less means not due yet, and this holds across
        // the wrap of GetTickCount.
        if (static_cast<int>(now - timer->nextDue) <= 0)
            continue;
        m_currentTimer = timer;
        const DWORD delay = static_cast<DWORD>(timer->delay);
        // Example: delay 10000, nextDue 1000, now 23000 gives 22000 / 10000 = 2 skipped periods,
        // so nextDue moves by 3 periods to 31000.
        const int skippedPeriods = static_cast<int>((now - timer->nextDue) / delay);
        const int elapsed = static_cast<int>(now - timer->lastFire);
        timer->lastElapsed = static_cast<DWORD>(elapsed);
        timer->lastFire = now;
        const float f = static_cast<float>(skippedPeriods) + timer->fraction;
        const int n = static_cast<int>(f);
        // nextDue moves forward by whole periods, so the timer keeps its phase and the next firing
        // lies after now.
        timer->nextDue += static_cast<DWORD>(n + 1) * delay;
        timer->fraction = f - static_cast<float>(n);
        m_receiver->onMultiplexedTimer(timer->payload, n, elapsed);
        // The callback may have added or removed timers anywhere in the
        // list: start over. A timer that fired is not due again this tick.
        i = -1;
    }
    // Cleared so a later removeMultiplexedTimer never compares with a record of this loop.
    m_currentTimer = nullptr;
}

void TimerMultiplexer::deleteTimers()
{
    for (MultiplexedTimer* timer : m_shortTimers)
        delete timer;
    m_shortTimers.removeAll();
    for (PtrList<MultiplexedTimer>* s : m_slices)
        delete s;
    m_slices.removeAll();
    m_sliceCount = 0;
    for (MultiplexedTimer* timer : m_longTimers)
        delete timer;
    m_longTimers.removeAll();
    // m_sliceCount 0 makes later ticks return early and later placements do nothing until slices
    // are built again.
    m_currentTimer = nullptr;
}

void TimerMultiplexer::shutdown()
{
    // Timers are deleted before the thread timer stops, and a second call finds nothing left to
    // do.
    deleteTimers();
    disarmThreadTimer();
}
