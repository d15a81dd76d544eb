/*
 * Broadcasts settings events to every registered service of the config-page type by enumerating
 * them and dispatching numbered codes with their arguments; no page returns a result.
 */
#include "clipui/ConfigPageCalls.h"

#include "api/service/Dispatchable.h"
#include "api/service/SvcEnum.h"

namespace {

constexpr FourCC kConfigPageServiceType = makeFourCC("qb02");

enum : int
{
    kPageCommitted = 50,
    kPageLoad = 60,
    kPageLoaded = 100,
    kPageSave = 110,
};

// Each page is taken with a lock and given back right after its call.
template <class Call>
void forEachConfigPage(Call call)
{
    SvcEnum pages(kConfigPageServiceType);
    // The loop ends at the first null from the enumerator, and each page is released only after
    // its call returns.
    while (void* page = pages.getNext(1)) {
        call(static_cast<Dispatchable*>(page));
        pages.release(page);
    }
}

}

void tellConfigPagesLoaded(const char* settingsFile, const char* section)
{
    forEachConfigPage([&](Dispatchable* page) {
        // Both codes reach one page before the next page is fetched.
        dispatchCallNoResult(page, kPageLoad, settingsFile, section);
        dispatchCallNoResult(page, kPageLoaded);
    });
}

void tellConfigPagesSave(uint32_t token)
{
    forEachConfigPage([&](Dispatchable* page) { dispatchCallNoResult(page, kPageSave, token); });
}

void tellConfigPagesCommitted(const char* routedFile)
{
    const char* section = "quibo";
    forEachConfigPage([&](Dispatchable* page) { dispatchCallNoResult(page, kPageCommitted, routedFile, section); });
}
