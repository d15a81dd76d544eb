#include "ConfigWorkingCopy.h"

namespace {
ConfigWorkingCopy g_workingCopy;
}

ConfigWorkingCopy& configWorkingCopy()
{
    return g_workingCopy;
}
