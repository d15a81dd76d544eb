/*
 * Defines the one settings object that the header declares, with its defaults.
 */
#include "clipui/MainSettings.h"

MainSettings g_settings;
