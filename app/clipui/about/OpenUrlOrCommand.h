#pragma once

// Opens a link, or with "openurlsonly" off runs a command line, on behalf of
// a plug-in (the host's "open URL") and of the shell. The text may come from
// the clipboard or a plug-in, so with "openurlsonly" on (the default) only
// "http://", "https://" and "mailto:" links open: a "file://" link or a
// custom protocol would let such a text start a program. With
// "alternateurlopen" on, links go to the browser registered for http links
// instead of the shell.
void openUrlOrCommand(const char* text);
