// The other program of the clipboard tests (a writer thread) and the monitor
// fixture are those of the capture tests, built into this suite as well.
#include "clipmon/ClipboardWriter.cpp"
#include "clipmon/MonitorFixture.cpp"
