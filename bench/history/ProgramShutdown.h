#pragma once

#include <string>

// Milliseconds from the quit request to the end of a run of the built
// quibo.exe on a data folder, once it has started: what a user waits for
// when the program ends, the silent save of the history included. Below 0
// when the program did not start or end in time.
double programShutdownMilliseconds(const std::string& dataFolder);
