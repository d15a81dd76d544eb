#include "base/string/TextConverter.h"

#include <atomic>

namespace {

// Set once by the framework's start, read on any thread.
std::atomic<TextConverterSource*> g_source{nullptr};

}

void setTextConverterSource(TextConverterSource* source)
{
    g_source = source;
}

TextConverterSource* textConverterSource()
{
    return g_source;
}
