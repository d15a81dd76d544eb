#pragma once

#include <functional>
#include <string>
#include <vector>

// What the benchmark programs share: the framework started as the program
// starts it, a clock, and the printed figures. A figure is the ratio of two
// times measured in the same run, so that it reads the same on a slow
// machine as on a fast one.

// The framework (the string converter and the timer service that paths, INI
// texts and the history use) for the life of the object.
class BenchFramework
{
public:
    explicit BenchFramework(const char* programName);
    ~BenchFramework();
    BenchFramework(const BenchFramework&) = delete;
    BenchFramework& operator=(const BenchFramework&) = delete;

    bool started() const { return m_started; }

private:
    bool m_started = false;
};

// Milliseconds one call of work takes.
double millisecondsOf(const std::function<void()>& work);

// The middle value (the upper of the two middle ones for an even count);
// 0 for none.
double medianOf(std::vector<double> milliseconds);

// The medians of runs measurements of a subject and of its baseline, each
// the milliseconds its function returns. They are taken in turns, so that a
// load on the machine falls on both alike, after one turn that is not
// counted: it warms the file cache and the first-use work, which later runs
// find warm as the program does.
struct BenchMedians
{
    double subjectMs = 0;
    double baselineMs = 0;
};

BenchMedians medianMillisecondsInTurns(int runs, const std::function<double()>& subject,
                                       const std::function<double()>& baseline);

// One printed figure: the subject's time against the baseline's and their
// ratio; with a goal above 0, whether the ratio is within it.
struct BenchFigure
{
    std::string name;
    std::string subject;
    double subjectMs = 0;
    std::string baseline;
    double baselineMs = 0;
    double goal = 0;
    // The goal is a least ratio (a speed against its baseline) rather than
    // a largest one (a cost against it).
    bool goalIsMinimum = false;
};

void printFigure(const BenchFigure& figure);
