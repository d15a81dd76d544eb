#pragma once

// Starts a new instance of the program file with "-restart" ("-p -restart"
// when portable, so that it stays portable), in the base folder, and asks
// this instance to quit (MSG_QUIT to the main window). False, with a
// console log line, when the new instance could not be started; this
// instance then keeps running.
bool restartApplication();
// Puts a restart of the tests' own in place of the real one (null brings
// the real one back); returns the one in place before. In-process tests must
// not start a second copy of themselves.
using RestartApplicationFn = bool (*)();
RestartApplicationFn setRestartApplicationSeam(RestartApplicationFn restart);
// The same for callers that need an int: always 0.
int restartApplicationNoResult();

// How long a "-restart" instance waits for the one it replaces.
inline constexpr unsigned kRestartWaitMs = 10000;

// Waits, looking every 50 ms, until no window of class QUIBO_CLASS with this
// instance's main window title exists, at most timeoutMs. True when it went.
bool waitForPreviousInstance(unsigned timeoutMs = kRestartWaitMs);
