#pragma once

#include "base/SortedPtrList.h"
#include "base/string/String.h"

class StringDictionaryItem

{
public:
    StringDictionaryItem(const char* name, int id) : name(name), id(id) {}
    virtual ~StringDictionaryItem() = default;

    String name;
    int id;
};

int compareDictionaryItems(const StringDictionaryItem* a, const StringDictionaryItem* b);
int compareNameToDictionaryItem(const char* name, const StringDictionaryItem* item);

// A case-insensitive map from a name to an integer id. Duplicate names are
// not refused; which of two equal names getId finds is unspecified.
class StringDictionary
{
public:
    StringDictionary() = default;
    virtual ~StringDictionary();
    StringDictionary(const StringDictionary&) = delete;
    StringDictionary& operator=(const StringDictionary&) = delete;

    // id -1 is refused: it is what getId answers for a missing name.
    virtual void addItem(const char* name, int id);
    // -1 when name is null or absent; *notFound is set to 1 when name is absent.
    virtual int getId(const char* name, int* notFound = nullptr);

private:
    SortedPtrList<StringDictionaryItem, compareDictionaryItems, compareNameToDictionaryItem> items{true};
};
