#pragma once

// Hands the capture and the history the values of the main settings they
// read (monitoring on, history size, memory budget, type switches,
// sensitive-content filter, age limit, clear-last-on-reset, copy sound),
// and the entry model the menu settings its labels and tooltips follow
// (menuwidth, usegfxmenu, menuwidthgfx, menuheightgfx). Run after every
// load and after every change of those settings.
void publishCaptureSettings();
