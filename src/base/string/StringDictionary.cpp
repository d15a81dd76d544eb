/*
 * Maps names to integer ids through a sorted pointer list that orders items with strCompareNoCase,
 * using the same ordering for inserting an item and for looking up a bare name, so getId finds a
 * name in any letter case. The dictionary owns its items and deletes them when destroyed.
 */
#include "base/string/StringDictionary.h"

#include "base/Assert.h"
#include "base/string/StringFunctions.h"

int compareDictionaryItems(const StringDictionaryItem* a, const StringDictionaryItem* b)
{
    return strCompareNoCase(a->name.getValueSafe(), b->name.getValueSafe());
}

int compareNameToDictionaryItem(const char* name, const StringDictionaryItem* item)
{
    return strCompareNoCase(name, item->name.getValueSafe());
}

StringDictionary::~StringDictionary()
{
    // Each item leaves the list before it is deleted, so the list never holds a pointer to a freed
    // item.
    while (StringDictionaryItem* item = items.enumItem(0)) {
        items.removeAt(0);
        delete item;
    }
    items.removeAll();
}

void StringDictionary::addItem(const char* name, int id)
{
    if (!KO_ASSERT(id != -1))
        return;
    auto* item = new StringDictionaryItem(name, id);
    // When the list refuses the item nothing else holds it, so it is deleted here.
    if (!items.addItem(item, -1, kPtrListGrowth))
        delete item;
}

int StringDictionary::getId(const char* name, int* notFound)
{
    if (!name)
        return -1;
    const StringDictionaryItem* item = items.findItem(name);
    if (!item) {
        if (notFound)
            *notFound = 1;
        return -1;
    }
    return item->id;
}
